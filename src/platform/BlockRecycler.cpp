#include "platform/BlockRecycler.h"

#include <new>

namespace fr {

namespace {
// Each block starts with a header naming its size class, as long as the alignment, so that the
// body is as aligned as the block; a free block's body holds the link to the next free one.
// Blocks are taken with an explicit alignment: plain operator new guarantees only the default
// new alignment, which is 8 bytes on 32-bit targets (WebAssembly), not 16.
constexpr size_t kAlign = BlockRecycler::kAlignment;
constexpr size_t kHeader = kAlign;
constexpr size_t kClassBytes[] = {64, 128, 256, 512, 1024, 2048};  // header included
constexpr size_t kLarge = sizeof(kClassBytes) / sizeof(kClassBytes[0]);  // straight to the heap

size_t ClassOf(size_t bytes) {
  for (size_t c = 0; c < kLarge; ++c) {
    if (bytes + kHeader <= kClassBytes[c]) return c;
  }
  return kLarge;
}
}  // namespace

static_assert(kLarge == BlockRecycler::kClasses, "one free list per class");

BlockRecycler::~BlockRecycler() {
  for (FreeBlock*& head : free_) {
    while (FreeBlock* b = head) {
      head = b->next;
      ::operator delete(reinterpret_cast<char*>(b) - kHeader, std::align_val_t(kAlign));
    }
  }
}

void* BlockRecycler::FromHeap(size_t total, size_t cls) {
  void* raw = ::operator new(total, std::align_val_t(kAlign), std::nothrow);
  if (!raw) return nullptr;
  heapBlocks_.fetch_add(1, std::memory_order_relaxed);
  *static_cast<size_t*>(raw) = cls;
  return static_cast<char*>(raw) + kHeader;
}

void* BlockRecycler::Allocate(size_t bytes) {
  const size_t cls = ClassOf(bytes);
  if (cls == kLarge) return FromHeap(bytes + kHeader, kLarge);
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (FreeBlock* b = free_[cls]) {
      free_[cls] = b->next;
      --freeCount_[cls];
      return b;
    }
  }
  return FromHeap(kClassBytes[cls], cls);
}

void BlockRecycler::Free(void* block) {
  if (!block) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const size_t cls = *reinterpret_cast<const size_t*>(raw);
  if (cls >= kLarge) {
    ::operator delete(raw, std::align_val_t(kAlign));
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = free_[cls];
  free_[cls] = b;
  ++freeCount_[cls];
}

void BlockRecycler::Reserve(size_t blocksPerClass, size_t upToBytes) {
  for (size_t cls = 0; cls < kLarge && kClassBytes[cls] <= upToBytes + kHeader; ++cls) {
    size_t missing;
    {
      std::lock_guard<std::mutex> hold(lock_);
      missing = freeCount_[cls] < blocksPerClass ? blocksPerClass - freeCount_[cls] : 0;
    }
    for (size_t i = 0; i < missing; ++i) {
      if (void* b = FromHeap(kClassBytes[cls], cls)) Free(b);
    }
  }
}

}  // namespace fr
