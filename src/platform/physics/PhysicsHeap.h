#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btOverlappingPairCache;

namespace fr {

// Where the physics engine's memory comes from, and the room its lists start with.
//
// Every block the engine asks for through its allocation hook (installed by AllocationCounter at
// start-up, so that no block predates it) goes through a BlockRecycler: the engine makes and frees
// small blocks whenever two shapes come within reach or part (a compound shape's list of child
// pairs, a pair's list of contact manifolds), so traffic coming near the taxi would otherwise
// reach the heap in the middle of a stage. Its lists of live pairs and manifolds grow to the most
// ever seen; they are made with room for a busy stage when the world is built (the crush stage,
// with 40 agents, stays inside it: its benchmark runs allocate nothing). Past that room the
// engine grows them as before.
class PhysicsHeap {
 public:
  static void* Allocate(size_t bytes);
  static void Free(void* block);
  // Stocks the size classes of the engine's small blocks (up to 512 bytes: pair lists, manifold
  // lists), 256 free blocks each.
  static void Reserve();
  // Blocks taken from the heap so far (recycled ones not counted again).
  static uint64_t heapBlocks();

  // A dispatcher whose list of live manifolds has room for 1,024.
  static std::unique_ptr<btCollisionDispatcher> NewDispatcher(btCollisionConfiguration& config);
  // Grows an empty pair cache's list and hash tables to 2,048 pairs, by adding as many pairs of
  // stand-in proxies and taking them out again (the engine grows them only that way). The cache
  // is empty again afterwards, and the order of its pairs, that of their arrival, is untouched.
  // Call it before setting a pair filter, which would ask the stand-ins' owners.
  static void MakePairRoom(btOverlappingPairCache& cache);
};

}  // namespace fr
