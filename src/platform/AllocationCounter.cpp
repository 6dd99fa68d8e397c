/*
 * Replaces the global operator new and delete so that each request through them adds to two
 * running totals, a count and a sum of bytes, before the memory comes from the C heap. The forms
 * differ only in alignment and in how they report failure. Frees are not counted, so the totals
 * measure allocation traffic, not memory in use.
 */
#include "platform/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/PhysicsHeap.h"

namespace {
// Constant-initialized, so allocations made by other files' static constructors are already
// counted correctly.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};

// Relaxed increments lose nothing across threads, but a reader may see the new count with the old
// bytes.
void Note(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(n, std::memory_order_relaxed);
}
void* Counted(std::size_t n) {
  Note(n);
  // malloc(0) may return null, which would look like a failure here; one byte gives new its
  // required non-null pointer.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* CountedAligned(std::size_t n, std::align_val_t a) {
  Note(n);
  const auto align = static_cast<std::size_t>(a);
  // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128,
  // while the total still gains 100.
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* CountedAlignedNoThrow(std::size_t n, std::align_val_t a) noexcept {
  Note(n);
  const auto align = static_cast<std::size_t>(a);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}
// Failure goes back as null: an exception leaving a noexcept function would end the program.
void* CountedNoThrow(std::size_t n) noexcept {
  Note(n);
  return std::malloc(n ? n : 1);
}

// The physics engine allocates through its own hook, not operator new: its blocks come from
// PhysicsHeap, which recycles the small ones and takes the rest (and its own stock) through
// operator new, so they are counted with the rest and apart. Installed here, at start-up, so
// every block the engine ever frees went out through the same hook.
const bool g_physicsHooked = [] {
  btAlignedAllocSetCustom(fr::PhysicsHeap::Allocate, fr::PhysicsHeap::Free);
  return true;
}();
}  // namespace

uint64_t fr::AllocationCounter::count() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t fr::AllocationCounter::physicsCount() { return fr::PhysicsHeap::heapBlocks(); }
uint64_t fr::AllocationCounter::bytes() { return g_bytes.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedNoThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlignedNoThrow(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlignedNoThrow(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// free also takes aligned_alloc's blocks, so size and alignment can be ignored.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// Runs when a constructor throws inside a nothrow aligned new.
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
