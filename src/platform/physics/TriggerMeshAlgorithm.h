#pragma once
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

class btCollisionDispatcher;
class btPersistentManifold;

namespace fr {

// A trigger only needs to know whether it overlaps a triangle mesh, not every point where its
// triangles touch: this pair algorithm stops at the first overlapping triangle and reports that
// one point. Traffic cars drive with their triggers resting on the ground mesh all the time, so
// this is most of the cost of a stage's physics step otherwise.
class TriggerMeshAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  TriggerMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool meshFirst);
  ~TriggerMeshAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // Picks this algorithm for convex-versus-mesh pairs where either side is a trigger, the
  // engine's own one otherwise.
  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btConvexConcaveCollisionAlgorithm::CreateFunc solid;
    btConvexConcaveCollisionAlgorithm::SwappedCreateFunc solidSwapped;
  };
  // Registers the choice for every convex shape type against triangle meshes.
  static void Install(btCollisionDispatcher& dispatcher, CreateFunc& convexFirst, CreateFunc& meshFirst);

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool meshFirst_;
};

}  // namespace fr
