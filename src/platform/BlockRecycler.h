#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace fr {

// Small blocks kept for reuse: a block up to 2 KB goes, once freed, onto a free
// list of its size class and is handed out again, so a subsystem that makes and drops small
// objects as things happen (a new contact pair, a hit's tweens) stops reaching the heap once it
// has had as many live at once as it ever will, or once Reserve has stocked the lists. Larger
// blocks go straight to the heap. Memory on the lists is kept until the program ends.
//
// Blocks come from operator new (so the allocation counter sees each one taken from the heap)
// and are kAlignment (16) bytes aligned on every target. Safe from any thread. Destroying a recycler frees its free lists; the
// blocks still out must not come back to it, which is why the ones behind the physics engine
// and the tweens are made once and never destroyed.
class BlockRecycler {
 public:
  BlockRecycler() = default;
  ~BlockRecycler();
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;

  void* Allocate(size_t bytes);  // null when the heap is out of memory
  void Free(void* block);        // a block from this recycler's Allocate, or null
  // Makes sure each size class for blocks of up to `upToBytes` has at least `blocksPerClass`
  // free blocks.
  void Reserve(size_t blocksPerClass, size_t upToBytes);
  static constexpr size_t kClasses = 6;  // 48 to 2032 bytes of body
  static constexpr size_t kAlignment = 16;
  // Blocks taken from the heap so far (recycled ones not counted again).
  uint64_t heapBlocks() const { return heapBlocks_.load(std::memory_order_relaxed); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void* FromHeap(size_t total, size_t cls);

  std::mutex lock_;
  FreeBlock* free_[kClasses] = {};
  size_t freeCount_[kClasses] = {};
  std::atomic<uint64_t> heapBlocks_{0};
};

// An allocator over a recycler, for containers and allocate_shared.
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  BlockRecycler* heap;
  explicit RecyclingAllocator(BlockRecycler& h) noexcept : heap(&h) {}
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>& o) noexcept : heap(o.heap) {}
  T* allocate(size_t n) {
    static_assert(alignof(T) <= BlockRecycler::kAlignment, "recycled blocks are 16-byte aligned");
    if (void* p = heap->Allocate(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) noexcept { heap->Free(p); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>& o) const noexcept { return heap == o.heap; }
  template <class U>
  bool operator!=(const RecyclingAllocator<U>& o) const noexcept { return heap != o.heap; }
};

}  // namespace fr
