#include "platform/physics/PhysicsHeap.h"

#include "platform/BlockRecycler.h"

namespace fr {

namespace {
// Made on first use (the hook may run before other initialisers) and never destroyed: the
// engine frees blocks until the very end.
BlockRecycler& Blocks() {
  static BlockRecycler* blocks = new BlockRecycler();
  return *blocks;
}
}  // namespace

void* PhysicsHeap::Allocate(size_t bytes) { return Blocks().Allocate(bytes); }
void PhysicsHeap::Free(void* block) { Blocks().Free(block); }
void PhysicsHeap::Reserve(size_t blocksPerClass) { Blocks().Reserve(blocksPerClass, 512); }
uint64_t PhysicsHeap::heapBlocks() { return Blocks().heapBlocks(); }

}  // namespace fr
