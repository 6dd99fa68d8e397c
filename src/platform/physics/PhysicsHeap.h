#pragma once
#include <cstddef>
#include <cstdint>

namespace fr {

// Where the physics engine's memory comes from: every block it asks for through its allocation
// hook (installed by AllocationCounter at start-up, so that no block predates it).
//
// The engine makes and frees small blocks whenever two shapes come within reach or part (a
// compound shape's list of child pairs, a pair's list of contact manifolds), so traffic coming
// near the taxi would otherwise reach the heap in the middle of a stage. Its blocks therefore go
// through a BlockRecycler, stocked by Reserve while a stage loads.
class PhysicsHeap {
 public:
  static void* Allocate(size_t bytes);
  static void Free(void* block);
  // Makes sure the size classes of the engine's small blocks (up to 512 bytes: pair lists,
  // manifold lists) have at least `blocksPerClass` free blocks each.
  static void Reserve(size_t blocksPerClass);
  // Blocks taken from the heap so far (recycled ones not counted again).
  static uint64_t heapBlocks();
};

}  // namespace fr
