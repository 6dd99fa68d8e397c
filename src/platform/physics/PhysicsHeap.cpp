#include "platform/physics/PhysicsHeap.h"

#include "platform/BlockRecycler.h"

namespace fr {

namespace {
constinit BlockRecycler g_blocks;  // the hook may run before any dynamic initialiser
}  // namespace

void* PhysicsHeap::Allocate(size_t bytes) { return g_blocks.Allocate(bytes); }
void PhysicsHeap::Free(void* block) { g_blocks.Free(block); }
void PhysicsHeap::Reserve(size_t blocksPerClass) { g_blocks.Reserve(blocksPerClass, 512); }
uint64_t PhysicsHeap::heapBlocks() { return g_blocks.heapBlocks(); }

}  // namespace fr
