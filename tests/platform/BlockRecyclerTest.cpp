// The recycler of small blocks behind the physics engine's and the tweens' memory: a freed block
// is handed out again for a request of its size class, large requests go straight to the heap,
// a stocked recycler serves without taking heap blocks, and blocks are usable and aligned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/AllocationCounter.h"
#include "platform/BlockRecycler.h"

using fr::BlockRecycler;

TEST(BlockRecycler, AFreedBlockIsHandedOutAgainForItsSizeClassOnly) {
  BlockRecycler r;
  void* a = r.Allocate(40);
  ASSERT_NE(a, nullptr);
  r.Free(a);
  // 40 and 30 bytes share a class; 100 bytes does not.
  void* b = r.Allocate(100);
  void* c = r.Allocate(30);
  EXPECT_NE(b, a);
  EXPECT_EQ(c, a);
  EXPECT_EQ(r.heapBlocks(), 2u);
  r.Free(b);
  r.Free(c);
}

TEST(BlockRecycler, LargeBlocksGoToTheHeapEachTime) {
  BlockRecycler r;
  for (int i = 0; i < 3; ++i) {
    void* big = r.Allocate(64 * 1024);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % BlockRecycler::kAlignment, 0u);
    std::memset(big, 0xAB, 64 * 1024);
    r.Free(big);
  }
  EXPECT_EQ(r.heapBlocks(), 3u);
  r.Free(nullptr);  // harmless
}

TEST(BlockRecycler, AStockedRecyclerServesWithoutTheHeap) {
  BlockRecycler r;
  r.Reserve(8, 2048);
  const uint64_t stocked = r.heapBlocks();
  EXPECT_EQ(stocked, 8u * BlockRecycler::kClasses);
  std::vector<void*> live;
  live.reserve(64);
  const uint64_t heap0 = fr::AllocationCounter::count();
  for (size_t bytes : {1u, 49u, 200u, 496u, 1000u, 2032u}) {  // one size in each class
    for (int i = 0; i < 8; ++i) live.push_back(r.Allocate(bytes));
  }
  EXPECT_EQ(fr::AllocationCounter::count(), heap0) << "served from the stock";
  EXPECT_EQ(r.heapBlocks(), stocked);
  // Every block is its own, writable over its whole size, and 16-byte aligned (more than the
  // heap promises on 32-bit targets, where operator new's blocks may be 8-byte aligned).
  for (void* p : live) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  }
  for (size_t i = 0; i < live.size(); ++i) std::memset(live[i], static_cast<int>(i), 1);
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(*static_cast<unsigned char*>(live[i]), static_cast<unsigned char>(i));
  // A ninth block of a class goes to the heap; Reserve does not stock past what is free.
  void* ninth = r.Allocate(48);
  EXPECT_EQ(r.heapBlocks(), stocked + 1);
  for (void* p : live) r.Free(p);
  r.Free(ninth);
  r.Reserve(8, 2048);
  EXPECT_EQ(r.heapBlocks(), stocked + 1);
}

TEST(BlockRecycler, SharedObjectsMadeThroughTheAllocatorComeBackToIt) {
  BlockRecycler r;
  struct alignas(16) Node {  // as the physics engine's vectors are
    double value[8];
  };
  const void* first = nullptr;
  {
    auto n = std::allocate_shared<Node>(fr::RecyclingAllocator<Node>(r), Node{{1, 2, 3}});
    first = n.get();
    EXPECT_EQ(n->value[2], 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n.get()) % alignof(Node), 0u);
  }
  const uint64_t heap = r.heapBlocks();
  auto again = std::allocate_shared<Node>(fr::RecyclingAllocator<Node>(r));
  EXPECT_EQ(again.get(), first) << "the freed object and its count's block are reused";
  EXPECT_EQ(r.heapBlocks(), heap);
}
