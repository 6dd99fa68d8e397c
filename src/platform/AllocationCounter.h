#pragma once
#include <cstdint>

namespace fr {

// Counts the program's heap allocations (every operator new), for benchmarks and for the test
// that holds a steady frame to none.
//
// The counting operator new (and its deletes) are defined in AllocationCounter.cpp beside
// count(), so every program that asks for the count is counting. They forward to malloc and
// free, so leak and address checkers still see every block (but for the small blocks that the
// physics engine and the tweens recycle, see BlockRecycler); the cost is one relaxed atomic
// increment per allocation.
class AllocationCounter {
 public:
  // Allocations made since the program started (the physics engine's included).
  static uint64_t count();
  // Of those, the blocks the physics engine took from the heap through its allocation hook
  // (PhysicsHeap: a recycled block is not a new allocation).
  static uint64_t physicsCount();
  // Bytes those allocations asked for (freed ones included).
  static uint64_t bytes();
};

}  // namespace fr
