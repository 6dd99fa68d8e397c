#include "platform/physics/PhysicsHeap.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/BlockRecycler.h"

namespace fr {

namespace {
constexpr size_t kSmallBlockRoom = 256;
constexpr int kManifoldRoom = 1024;
constexpr int kPairRoom = 2048;  // a power of two: the pair cache's hash follows its capacity

// Made on first use (the hook may run before other initialisers) and never destroyed: the
// engine frees blocks until the very end.
BlockRecycler& Blocks() {
  static BlockRecycler* blocks = new BlockRecycler();
  return *blocks;
}

class RoomyDispatcher : public btCollisionDispatcher {
 public:
  explicit RoomyDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(kManifoldRoom);
  }
};
}  // namespace

void* PhysicsHeap::Allocate(size_t bytes) { return Blocks().Allocate(bytes); }
void PhysicsHeap::Free(void* block) { Blocks().Free(block); }
void PhysicsHeap::Reserve() { Blocks().Reserve(kSmallBlockRoom, 512); }
uint64_t PhysicsHeap::heapBlocks() { return Blocks().heapBlocks(); }

std::unique_ptr<btCollisionDispatcher> PhysicsHeap::NewDispatcher(btCollisionConfiguration& config) {
  return std::make_unique<RoomyDispatcher>(&config);
}

void PhysicsHeap::MakePairRoom(btOverlappingPairCache& cache) {
  if (cache.getNumOverlappingPairs() != 0 || cache.getOverlappingPairArray().capacity() >= kPairRoom) return;
  std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(kPairRoom) + 1);
  for (size_t i = 0; i < proxies.size(); ++i) {
    proxies[i].m_uniqueId = static_cast<int>(i) + 1;
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
  for (size_t i = 1; i < proxies.size(); ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], nullptr);
}

}  // namespace fr
