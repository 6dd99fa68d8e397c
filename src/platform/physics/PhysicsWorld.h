#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsProxy.h"

class btBroadphaseInterface;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace fr {

class Collider;
class ContactTracker;
class Rigidbody;
class WheelCollider;
class WheelSolver;

// The physics engine behind the components: owns the simulation world, keeps it in step with the
// scene, steps it once per fixed step (one step of exactly the fixed time, never sub-steps, so
// the same inputs give the same run) and hands out contact events. Internal to platform/physics;
// game code uses the components and Physics.
//
// One physics step (the world's fixed-step hook, after every FixedUpdate):
//   transforms moved by code -> bodies and colliders; kinematic moves; drag; wheels;
//   simulate; bodies -> their objects; trigger and contact events.
class PhysicsWorld {
 public:
  static PhysicsWorld& Get();
  static constexpr int kHookOrder = 0;
  // Contacts closer than this count as touching (solid pairs); triggers need real overlap.
  static constexpr float kContactOffset = 0.01f;

  btDiscreteDynamicsWorld& dynamics() { return *world_; }
  ContactTracker& contacts() { return *contacts_; }

  // Component hooks.
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(Collider* c);
  void Unregister(Collider* c);
  void RebuildShape(Collider* c);
  void Rehome(Collider* c);
  void Reparented(Collider* c);
  void MaterialChanged(Collider* c);
  void BodySettingsChanged(Rigidbody* rb);  // kinematic flag: back through the pair filter
  void BodyMassChanged(Rigidbody* rb);      // mass or centre of mass
  void ApplyBodyFlags(Rigidbody* rb);       // gravity, constraints, kinematic flags
  bool ColliderBounds(const Collider* c, Vector3& min, Vector3& max) const;

  // Pushes transforms moved by code into the simulation (teleports, moved static colliders).
  void SyncTransforms();
  void Step(float dt);

  // Settings.
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const;
  bool autoSyncTransforms = true;

  // Engine internals shared with the contact tracker and the wheels.
  static PhysicsProxy* ProxyOf(const btCollisionObject* o);
  bool ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b) const;
  static int LayerOf(const PhysicsProxy& p);
  // The collider a hit on `proxy` stands for (`child` is the compound child index for bodies).
  static Collider* ColliderOf(const PhysicsProxy& p, int child);
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }
  // Puts a body's object at a pose (its body frame follows at the centre of mass). A teleport
  // also restarts interpolation there.
  void PlaceBody(Rigidbody* rb, const Vector3& pos, const Quaternion& rot, bool teleport);

 private:
  PhysicsWorld();
  void CreateWorld();
  void DestroyWorld();
  void Reset();

  void Attach(Collider* c, bool build = true);
  void Detach(Collider* c, bool endOverlaps);
  Rigidbody* FindBody(const Collider* c) const;
  void MakeOwnObject(Collider* c);
  void AddToWorld(PhysicsProxy& p);
  void RemoveFromWorld(PhysicsProxy& p);
  void WakeTouching(const btCollisionObject* o);
  void ReAdd(PhysicsProxy& p);
  void Reconcile(PhysicsProxy& p);
  static bool WantsWorld(const PhysicsProxy& p);
  void RebuildBody(Rigidbody* rb);
  void SyncBody(Rigidbody* rb);
  void SyncOwnObject(Collider* c);
  void WriteBack(Rigidbody* rb, float dt);
  void ApplyMaterial(Rigidbody* rb);
  uint32_t NextId() { return ++nextId_; }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> meshPairs_[2];
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<WheelSolver> wheels_;

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;  // every registered collider (wheels too)
  uint32_t nextId_ = 0;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t layerMasks_[32];
};

}  // namespace fr
