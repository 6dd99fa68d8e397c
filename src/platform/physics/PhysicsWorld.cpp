#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/BodyMass.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerMeshAlgorithm.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelSolver.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
// A copy of a list that callbacks may change while it is walked, into buffers that keep their
// memory from step to step: a steady step does not allocate. Nested copies take the next buffer.
template <class T>
class ScratchCopy {
 public:
  explicit ScratchCopy(const std::vector<T>& src) : list_(Acquire()) { list_.assign(src.begin(), src.end()); }
  ~ScratchCopy() { --Depth(); }
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;
  typename std::vector<T>::iterator begin() { return list_.begin(); }
  typename std::vector<T>::iterator end() { return list_.end(); }

 private:
  static std::deque<std::vector<T>>& Pool() {
    static thread_local std::deque<std::vector<T>> pool;  // a deque: buffers never move
    return pool;
  }
  static size_t& Depth() {
    static thread_local size_t depth = 0;
    return depth;
  }
  static std::vector<T>& Acquire() {
    auto& pool = Pool();
    if (pool.size() <= Depth()) pool.emplace_back();
    return pool[Depth()++];
  }
  std::vector<T>& list_;
};
}  // namespace

namespace {

// Decides which pairs of objects the engine looks at closely; see PhysicsWorld::ShouldPair.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const PhysicsProxy* a = PhysicsWorld::ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsProxy* b = PhysicsWorld::ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && w_.ShouldPair(*a, *b);
  }

 private:
  const PhysicsWorld& w_;
};

// Where surfaces meet: friction averaged, the larger bounciness wins.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

void ColliderPose(const Collider* c, Vector3& pos, Quaternion& rot) {
  const Transform* t = c->transform();
  rot = t->rotation();
  pos = t->TransformPoint(c->ShapeCenter());
}

// The collider's shape pose in its body's space (the body's scale applied, its position and
// rotation not), composed from the local transforms in between. Going through world space
// instead picks up rounding noise that grows with the distance from the origin, enough to
// look like a moved collider, and a moved collider rebuilds the body.
void PoseInBody(const Collider* c, const Transform* body, Vector3& pos, Quaternion& rot) {
  Vector3 p = c->ShapeCenter();
  Quaternion q = Quaternion::identity();
  for (const Transform* t = c->transform(); t != body; t = t->parent()) {
    if (t == nullptr) {  // not below the body after all: through world space
      ColliderPose(c, p, q);
      const Quaternion inv = Quaternion::Inverse(body->rotation());
      pos = inv * (p - body->position());
      rot = Quaternion::Normalize(inv * q);
      return;
    }
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    q = t->localRotation() * q;
  }
  pos = Vector3::Scale(body->lossyScale(), p);
  rot = Quaternion::Normalize(q);
}

Vector3 AbsScale(const Transform* t) {
  const Vector3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool Differs(const Vector3& a, const Vector3& b) { return !Vector3::Approx(a, b, 1e-5f); }
bool Differs(const Quaternion& a, const Quaternion& b) { return !Quaternion::Approx(a, b, 1e-5f); }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed, like the world it serves: components may reach it until the very end.
  static PhysicsWorld* w = new PhysicsWorld();
  return *w;
}

PhysicsWorld::PhysicsWorld() {
  for (auto& m : layerMasks_) m = ~0u;
  CreateWorld();
  World::Get().AddHook(World::Phase::FixedStep, [this] { Step(Time::fixedDeltaTime()); }, kHookOrder);
  World::Get().AddResetHook([this] { Reset(); });
}

void PhysicsWorld::CreateWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  PhysicsHeap::Reserve();
  dispatcher_ = PhysicsHeap::NewDispatcher(*config_);
  auto convexFirst = std::make_unique<TriggerMeshAlgorithm::CreateFunc>();
  auto meshFirst = std::make_unique<TriggerMeshAlgorithm::CreateFunc>();
  TriggerMeshAlgorithm::Install(*dispatcher_, *convexFirst, *meshFirst);
  meshPairs_[0] = std::move(convexFirst);
  meshPairs_[1] = std::move(meshFirst);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  PhysicsHeap::MakePairRoom(*world_->getPairCache());  // before the filter, which would ask the stand-ins' owners
  filter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Static objects keep their bounds until they are moved; only moving ones are refreshed.
  world_->setForceUpdateAllAabbs(false);
  gCalculateCombinedFrictionCallback = &CombineFriction;
  gCalculateCombinedRestitutionCallback = &CombineRestitution;
  contacts_ = std::make_unique<ContactTracker>(*this);
  wheels_ = std::make_unique<WheelSolver>(*this);
}

void PhysicsWorld::DestroyWorld() {
  // Every object leaves the world before anything is deleted.
  if (world_) {
    auto& objects = world_->getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) world_->removeCollisionObject(objects[i]);
  }
  wheels_.reset();
  contacts_.reset();
  world_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  meshPairs_[0].reset();
  meshPairs_[1].reset();
  config_.reset();
}

void PhysicsWorld::Reset() {
  // The world has destroyed every object by now, so nothing should be left; anything that is
  // goes without events.
  contacts_->Clear();
  auto bodies = bodies_;
  for (Rigidbody* rb : bodies) Unregister(rb);
  auto colliders = colliders_;
  for (Collider* c : colliders) Unregister(c);
  contacts_->Clear();
  DestroyWorld();
  gravity_ = {0.0f, -9.81f, 0.0f};
  for (auto& m : layerMasks_) m = ~0u;
  autoSyncTransforms = true;
  nextId_ = 0;
  CreateWorld();
}

// ---- settings ----

void PhysicsWorld::SetGravity(const Vector3& g) {
  if (!g.IsFinite()) return;
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) ApplyBodyFlags(rb);  // sleeping bodies too
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  } else {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  }
  // Existing pairs go back through the filter.
  for (Rigidbody* rb : bodies_) ReAdd(rb->proxy_);
  for (Collider* c : colliders_) {
    if (c->object_) ReAdd(c->proxy_);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layerMasks_[a] >> b) & 1u;
}

// ---- proxies and pairs ----

PhysicsProxy* PhysicsWorld::ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

int PhysicsWorld::LayerOf(const PhysicsProxy& p) {
  if (p.kind == PhysicsProxy::Kind::Body) return p.body->gameObject()->layer();
  return p.collider->gameObject()->layer();
}

Collider* PhysicsWorld::ColliderOf(const PhysicsProxy& p, int child) {
  if (p.kind != PhysicsProxy::Kind::Body) return p.collider;
  const auto& solids = p.body->solids_;
  if (solids.empty()) return nullptr;
  if (child < 0 || static_cast<size_t>(child) >= solids.size()) return solids.front();
  return solids[static_cast<size_t>(child)];
}

// Trigger pairs need a rigid body on at least one side (kinematic ones too); solid pairs need a
// dynamic body, since nothing else moves in response. Never within one body.
bool PhysicsWorld::ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b) const {
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  if (!LayersCollide(LayerOf(a), LayerOf(b))) return false;
  if (a.kind == PhysicsProxy::Kind::Trigger || b.kind == PhysicsProxy::Kind::Trigger) return true;
  const bool dynA = a.kind == PhysicsProxy::Kind::Body && !a.body->isKinematic_;
  const bool dynB = b.kind == PhysicsProxy::Kind::Body && !b.body->isKinematic_;
  return dynA || dynB;
}

// A kinematic body with no solid collider has nothing to collide with and nothing to integrate:
// it stays out of the collision world (its triggers are objects of their own).
bool PhysicsWorld::WantsWorld(const PhysicsProxy& p) {
  return p.kind != PhysicsProxy::Kind::Body || !p.body->isKinematic_ || !p.body->solids_.empty();
}

void PhysicsWorld::Reconcile(PhysicsProxy& p) {
  if (WantsWorld(p) && !p.inWorld) {
    AddToWorld(p);
  } else if (!WantsWorld(p) && p.inWorld) {
    RemoveFromWorld(p);
  }
}

void PhysicsWorld::AddToWorld(PhysicsProxy& p) {
  if (p.inWorld || !WantsWorld(p)) return;
  if (btRigidBody* rb = btRigidBody::upcast(p.object)) {
    world_->addRigidBody(rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (p.body && !p.body->useGravity_) rb->setGravity(btVector3(0, 0, 0));
  } else {
    world_->addCollisionObject(p.object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  }
  p.inWorld = true;
  world_->updateSingleAabb(p.object);
}

void PhysicsWorld::WakeTouching(const btCollisionObject* o) {
  // What rests on something that moves or goes away must not stay asleep in the air.
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
    if (other && !other->isStaticOrKinematicObject() && other->getActivationState() == ISLAND_SLEEPING) {
      const_cast<btCollisionObject*>(other)->activate(true);
    }
  }
}

void PhysicsWorld::RemoveFromWorld(PhysicsProxy& p) {
  if (!p.inWorld) return;
  WakeTouching(p.object);
  world_->removeCollisionObject(p.object);
  p.inWorld = false;
}

void PhysicsWorld::ReAdd(PhysicsProxy& p) {
  RemoveFromWorld(p);
  AddToWorld(p);
}

// ---- bodies ----

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  rb->compound_ = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/false);
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, rb->compound_.get(), ToBt(rb->inertia_));
  info.m_linearDamping = 0;  // drag is ours
  info.m_angularDamping = 0;
  rb->rb_ = std::make_unique<btRigidBody>(info);
  rb->rb_->setSleepingThresholds(0.1f, 0.1f);
  rb->proxy_ = PhysicsProxy{PhysicsProxy::Kind::Body, NextId(), nullptr, rb, rb->rb_.get(), false};
  rb->rb_->setUserPointer(&rb->proxy_);
  rb->centerOfMass_ = rb->customCenterOfMass_.value_or(Vector3::zero());
  Transform* t = rb->transform();
  ApplyBodyFlags(rb);
  PlaceBody(rb, t->position(), t->rotation(), true);
  if (!rb->isKinematic_) {
    rb->rb_->setLinearVelocity(ToBt(rb->velocity_) * rb->rb_->getLinearFactor());
    rb->rb_->setAngularVelocity(ToBt(rb->angularVelocity_) * rb->rb_->getAngularFactor());
  }
  rb->seenVersion_ = t->version();
  rb->seenLayer_ = rb->gameObject()->layer();
  AddToWorld(rb->proxy_);
  bodies_.push_back(rb);
  // Colliders below that now move with this body.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    if (c->registered_ && c->body_ != rb && FindBody(c) == rb) {
      Detach(c, true);
      Attach(c);
    }
  }
  RebuildBody(rb);
  contacts_->FlushExits();
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (!rb->registered_) return;
  contacts_->EndPairsOf(rb->proxy_.id);
  rb->velocity_ = FromBt(rb->rb_->getLinearVelocity());
  rb->angularVelocity_ = FromBt(rb->rb_->getAngularVelocity());
  RemoveFromWorld(rb->proxy_);
  rb->registered_ = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  std::vector<Collider*> members(rb->solids_.begin(), rb->solids_.end());
  members.insert(members.end(), rb->triggers_.begin(), rb->triggers_.end());
  members.insert(members.end(), rb->wheels_.begin(), rb->wheels_.end());
  for (Collider* c : members) Detach(c, true);
  rb->rb_.reset();
  rb->compound_.reset();
  rb->solids_.clear();
  rb->triggers_.clear();
  rb->wheels_.clear();
  // What stays in the scene becomes static (or joins a body further up).
  for (Collider* c : members) {
    if (c->registered_ && c->isActiveAndEnabled()) Attach(c);
  }
  contacts_->FlushExits();
}

void PhysicsWorld::ApplyBodyFlags(Rigidbody* rb) {
  btRigidBody* b = rb->rb_.get();
  if (!b) return;
  if (rb->isKinematic_) {
    b->setMassProps(0, btVector3(0, 0, 0));
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b->setMassProps(rb->mass_, ToBt(rb->inertia_));
    if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
  }
  // Zero mass marks a body static; a kinematic one is not (it moves, and it is awake).
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  const int c = rb->constraints_;
  using RC = RigidbodyConstraints;
  const btVector3 lf((c & RC::FreezePositionX) ? 0 : 1, (c & RC::FreezePositionY) ? 0 : 1, (c & RC::FreezePositionZ) ? 0 : 1);
  const btVector3 af((c & RC::FreezeRotationX) ? 0 : 1, (c & RC::FreezeRotationY) ? 0 : 1, (c & RC::FreezeRotationZ) ? 0 : 1);
  b->setLinearFactor(lf);
  b->setAngularFactor(af);
  b->setLinearVelocity(b->getLinearVelocity() * lf);
  b->setAngularVelocity(b->getAngularVelocity() * af);
  b->setFlags(rb->useGravity_ ? (b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b->setGravity(rb->useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  b->updateInertiaTensor();
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
  if (!rb->registered_) return;
  ApplyBodyFlags(rb);
  ReAdd(rb->proxy_);  // which pairs it takes part in depends on it
}

void PhysicsWorld::BodyMassChanged(Rigidbody* rb) {
  if (rb->registered_) RebuildBody(rb);
}

void PhysicsWorld::ApplyMaterial(Rigidbody* rb) {
  // One material per body: the average friction and the largest bounciness of its colliders.
  float friction = 0.6f, bounce = 0.0f;
  if (!rb->solids_.empty()) {
    friction = 0.0f;
    for (Collider* c : rb->solids_) {
      friction += c->friction_;
      bounce = std::max(bounce, c->bounciness_);
    }
    friction /= static_cast<float>(rb->solids_.size());
  }
  rb->rb_->setFriction(friction);
  rb->rb_->setRestitution(bounce);
}

// Shape, centre of mass and inertia of a body from its solid colliders. The object stays where
// it is; the body frame (at the centre of mass) moves under it, velocity carried over.
void PhysicsWorld::RebuildBody(Rigidbody* rb) {
  btRigidBody* b = rb->rb_.get();
  if (!b) return;
  Vector3 objPos;
  Quaternion objRot;
  rb->ObjectPose(objPos, objRot);
  const Transform* t = rb->transform();

  const size_t n = rb->solids_.size();
  std::vector<BodyMass::Part> parts;
  parts.reserve(n);
  for (Collider* c : rb->solids_) {
    PoseInBody(c, t, c->localPos_, c->localRot_);
    c->seenVersion_ = c->transform()->version();
    parts.push_back({c->shape_.get(), c->localPos_, c->localRot_});
  }
  const BodyMass mass = BodyMass::Of(parts, rb->mass_, rb->customCenterOfMass_);
  const Vector3 com = mass.centerOfMass;
  rb->inertia_ = mass.inertia;

  auto compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/n > 8);
  for (Collider* c : rb->solids_) {
    compound->addChildShape(btTransform(ToBt(c->localRot_), ToBt(c->localPos_ - com)), c->shape_.get());
  }
  if (rb->proxy_.inWorld) {
    // Cached contact algorithms point at the old shapes.
    world_->getPairCache()->cleanProxyFromPairs(b->getBroadphaseHandle(), dispatcher_.get());
  }
  b->setCollisionShape(compound.get());
  rb->compound_ = std::move(compound);

  const btVector3 oldCom = b->getCenterOfMassPosition();
  rb->centerOfMass_ = com;
  const btTransform placed(ToBt(objRot), ToBt(objPos + objRot * com));
  b->setCenterOfMassTransform(placed);
  b->setInterpolationWorldTransform(placed);
  if (!rb->isKinematic_) {
    b->setLinearVelocity(b->getLinearVelocity() + b->getAngularVelocity().cross(placed.getOrigin() - oldCom));
  }
  ApplyBodyFlags(rb);
  ApplyMaterial(rb);
  Reconcile(rb->proxy_);
  if (rb->proxy_.inWorld) world_->updateSingleAabb(b);
}

void PhysicsWorld::PlaceBody(Rigidbody* rb, const Vector3& pos, const Quaternion& rot, bool teleport) {
  btRigidBody* b = rb->rb_.get();
  const Quaternion q = Quaternion::Normalize(rot);
  const btTransform tr(ToBt(q), ToBt(pos + q * rb->centerOfMass_));
  b->setCenterOfMassTransform(tr);
  b->setInterpolationWorldTransform(tr);  // a teleport gives a kinematic body no velocity
  if (rb->proxy_.inWorld) world_->updateSingleAabb(b);
  if (!rb->isKinematic_) b->activate(true);
  if (teleport) {
    rb->prevPosition_ = rb->curPosition_ = pos;
    rb->prevRotation_ = rb->curRotation_ = q;
  }
}

// ---- colliders ----

Rigidbody* PhysicsWorld::FindBody(const Collider* c) const {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->registered_) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::Register(Collider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  colliders_.push_back(c);
  Attach(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c->registered_) return;
  Detach(c, true);
  c->registered_ = false;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  c->shape_.reset();
  contacts_->FlushExits();
}

void PhysicsWorld::Attach(Collider* c, bool build) {
  Rigidbody* rb = FindBody(c);
  Transform* t = c->transform();
  c->body_ = rb;
  c->seenVersion_ = t->version();
  c->seenLayer_ = c->gameObject()->layer();
  if (!c->simulated()) {
    if (rb) rb->wheels_.push_back(static_cast<WheelCollider*>(c));
    return;
  }
  if (!c->shape_ && build) {
    c->builtScale_ = AbsScale(t);
    c->shape_ = c->BuildShape(c->builtScale_);
  }
  if (!c->shape_) return;
  if (c->isTrigger_ || !rb) {
    MakeOwnObject(c);
    return;
  }
  if (c->concave() && !rb->isKinematic_) {
    Log::Warning("MeshCollider on \"" + c->name() + "\" moves with a non-kinematic body; triangle meshes only collide properly when static or kinematic");
  }
  rb->solids_.push_back(c);
  c->inCompound_ = true;
  RebuildBody(rb);
}

void PhysicsWorld::MakeOwnObject(Collider* c) {
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->shape_.get());
  int flags = c->body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  // A trigger riding on a body is always awake; static objects rest like the ground does.
  obj->forceActivationState(c->body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  obj->setFriction(c->friction_);
  obj->setRestitution(c->bounciness_);
  Vector3 p;
  Quaternion q;
  ColliderPose(c, p, q);
  obj->setWorldTransform(ToBt(p, q));
  obj->setInterpolationWorldTransform(ToBt(p, q));
  c->proxy_ = PhysicsProxy{c->isTrigger_ ? PhysicsProxy::Kind::Trigger : PhysicsProxy::Kind::Static, NextId(), c, c->body_,
                           obj.get(), false};
  obj->setUserPointer(&c->proxy_);
  c->object_ = std::move(obj);
  AddToWorld(c->proxy_);
  if (c->body_) c->body_->triggers_.push_back(c);
}

void PhysicsWorld::Detach(Collider* c, bool endOverlaps) {
  if (endOverlaps) {
    if (c->object_) contacts_->EndPairsOf(c->proxy_.id);
    contacts_->EndPairsOfCollider(c);
  }
  Rigidbody* rb = c->body_;
  if (!c->simulated()) {
    if (rb) rb->wheels_.erase(std::remove(rb->wheels_.begin(), rb->wheels_.end(), c), rb->wheels_.end());
  } else if (c->object_) {
    RemoveFromWorld(c->proxy_);
    c->object_.reset();
    c->proxy_ = PhysicsProxy{};
    if (rb) rb->triggers_.erase(std::remove(rb->triggers_.begin(), rb->triggers_.end(), c), rb->triggers_.end());
  } else if (c->inCompound_ && rb) {
    rb->solids_.erase(std::remove(rb->solids_.begin(), rb->solids_.end(), c), rb->solids_.end());
    c->inCompound_ = false;
    if (rb->registered_) RebuildBody(rb);
  }
  c->inCompound_ = false;
  c->body_ = nullptr;
}

void PhysicsWorld::Rehome(Collider* c) {
  if (!c->registered_) return;
  Detach(c, true);
  Attach(c);
  contacts_->FlushExits();
}

void PhysicsWorld::Reparented(Collider* c) {
  if (c->registered_ && FindBody(c) != c->body_) Rehome(c);
}

void PhysicsWorld::RebuildShape(Collider* c) {
  if (!c->registered_ || !c->simulated()) return;
  const Vector3 scale = AbsScale(c->transform());
  std::unique_ptr<btCollisionShape> fresh = c->BuildShape(scale);
  c->builtScale_ = scale;
  if (!fresh || !c->shape_) {
    // Gaining or losing a shape changes where the collider lives.
    Detach(c, true);
    c->shape_ = std::move(fresh);
    Attach(c, false);
    contacts_->FlushExits();
    return;
  }
  std::unique_ptr<btCollisionShape> old = std::move(c->shape_);
  c->shape_ = std::move(fresh);
  if (c->object_) {
    if (c->proxy_.inWorld) {
      WakeTouching(c->object_.get());
      world_->getPairCache()->cleanProxyFromPairs(c->object_->getBroadphaseHandle(), dispatcher_.get());
    }
    c->object_->setCollisionShape(c->shape_.get());
    Vector3 p;
    Quaternion q;
    ColliderPose(c, p, q);
    c->object_->setWorldTransform(ToBt(p, q));
    if (c->proxy_.inWorld) world_->updateSingleAabb(c->object_.get());
  } else if (c->inCompound_ && c->body_) {
    RebuildBody(c->body_);
  }
}

void PhysicsWorld::MaterialChanged(Collider* c) {
  if (c->object_) {
    c->object_->setFriction(c->friction_);
    c->object_->setRestitution(c->bounciness_);
  } else if (c->inCompound_ && c->body_) {
    ApplyMaterial(c->body_);
  }
}

bool PhysicsWorld::ColliderBounds(const Collider* c, Vector3& min, Vector3& max) const {
  btVector3 lo, hi;
  if (c->object_) {
    c->shape_->getAabb(c->object_->getWorldTransform(), lo, hi);
  } else if (c->inCompound_ && c->body_ && c->body_->rb_) {
    const btTransform local(ToBt(c->localRot_), ToBt(c->localPos_ - c->body_->centerOfMass_));
    c->shape_->getAabb(c->body_->rb_->getWorldTransform() * local, lo, hi);
  } else {
    return false;
  }
  min = FromBt(lo);
  max = FromBt(hi);
  return true;
}

// ---- keeping the simulation in step with the scene ----

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  Transform* t = rb->transform();
  if (t->version() != rb->seenVersion_) {
    PlaceBody(rb, t->position(), t->rotation(), true);
    rb->seenVersion_ = t->version();
  }
  if (rb->gameObject()->layer() != rb->seenLayer_) {
    rb->seenLayer_ = rb->gameObject()->layer();
    ReAdd(rb->proxy_);
  }
  // Children moved relative to the body, left it, or changed scale.
  bool reshape = false;
  ScratchCopy<Collider*> solids(rb->solids_);
  for (Collider* c : solids) {
    const Transform* ct = c->transform();
    if (ct->version() == c->seenVersion_) continue;
    c->seenVersion_ = ct->version();
    if (!ct->IsChildOf(t)) {
      Rehome(c);
      continue;
    }
    if (Differs(AbsScale(ct), c->builtScale_)) {
      RebuildShape(c);
      continue;
    }
    // A collider on the body's own object keeps its pose in the body whatever the object does
    // (a new centre or size rebuilds its shape on its own).
    if (ct == t) continue;
    Vector3 p;
    Quaternion q;
    PoseInBody(c, t, p, q);
    if (Differs(p, c->localPos_) || Differs(q, c->localRot_)) reshape = true;
  }
  if (reshape) RebuildBody(rb);
  ScratchCopy<WheelCollider*> wheels(rb->wheels_);
  for (WheelCollider* w : wheels) {
    if (!w->transform()->IsChildOf(t)) Rehome(w);
  }
}

void PhysicsWorld::SyncOwnObject(Collider* c) {
  const Transform* t = c->transform();
  const int layer = c->gameObject()->layer();
  if (t->version() == c->seenVersion_ && layer == c->seenLayer_) return;
  c->seenVersion_ = t->version();
  if (layer != c->seenLayer_) {
    c->seenLayer_ = layer;
    ReAdd(c->proxy_);
  }
  // Left its body, or came under one.
  const bool stillThere = c->body_ ? t->IsChildOf(c->body_->transform()) : FindBody(c) == nullptr;
  if (!stillThere) {
    Rehome(c);
    return;
  }
  if (Differs(AbsScale(t), c->builtScale_)) {
    RebuildShape(c);
    return;
  }
  Vector3 p;
  Quaternion q;
  ColliderPose(c, p, q);
  c->object_->setWorldTransform(ToBt(p, q));
  c->object_->setInterpolationWorldTransform(ToBt(p, q));
  if (c->proxy_.inWorld) {
    world_->updateSingleAabb(c->object_.get());
    if (!c->body_) WakeTouching(c->object_.get());
  }
}

void PhysicsWorld::SyncTransforms() {
  // A sync may add or drop bodies: walk copies (per-step and per-query, so without allocating).
  {
    ScratchCopy<Rigidbody*> bodies(bodies_);
    for (Rigidbody* rb : bodies) {
      if (rb->registered_) SyncBody(rb);
    }
  }
  {
    ScratchCopy<Collider*> colliders(colliders_);
    for (Collider* c : colliders) {
      if (c->registered_ && c->object_) SyncOwnObject(c);
    }
  }
  contacts_->FlushExits();
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  SyncTransforms();
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->rb_.get();
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
      Vector3 p;
      Quaternion q;
      rb->ObjectPose(p, q);
      if (rb->hasMovePosition_) p = rb->movePosition_;
      if (rb->hasMoveRotation_) q = Quaternion::Normalize(rb->moveRotation_);
      if (rb->isKinematic_) {
        // The engine works out the velocity of the move from the pose it had.
        b->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * rb->centerOfMass_)));
        if (rb->proxy_.inWorld) world_->updateSingleAabb(b);
      } else {
        PlaceBody(rb, p, q, false);
      }
    }
    if (!rb->isKinematic_ && b->isActive()) {
      const float lin = std::max(0.0f, 1.0f - rb->drag_ * dt);
      const float ang = std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
      if (lin != 1.0f) b->setLinearVelocity(b->getLinearVelocity() * lin);
      if (ang != 1.0f) b->setAngularVelocity(b->getAngularVelocity() * ang);
    }
  }
  wheels_->Step(dt);
  for (Rigidbody* rb : bodies_) rb->impactVelocity_ = FromBt(rb->rb_->getLinearVelocity());
  world_->stepSimulation(dt, 0, dt);
  // Moving objects calls their components' OnTransformChanged: work on a copy.
  ScratchCopy<Rigidbody*> bodies(bodies_);
  for (Rigidbody* rb : bodies) {
    if (rb->registered_) WriteBack(rb, dt);
  }
  // Queries until the next step see the bodies the step moved where they are now.
  for (Rigidbody* rb : bodies_) {
    if (rb->registered_ && rb->proxy_.inWorld && !rb->isKinematic_ && rb->rb_->isActive()) world_->updateSingleAabb(rb->rb_.get());
  }
  contacts_->Update();
}

void PhysicsWorld::WriteBack(Rigidbody* rb, float) {
  btRigidBody* b = rb->rb_.get();
  const bool moved = rb->isKinematic_ ? (rb->hasMovePosition_ || rb->hasMoveRotation_) : b->isActive();
  rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  rb->prevPosition_ = rb->curPosition_;
  rb->prevRotation_ = rb->curRotation_;
  if (!moved) return;
  if (!rb->isKinematic_) {
    const btVector3 w = b->getAngularVelocity();
    const btScalar limit = std::max(0.0f, rb->maxAngularVelocity_);
    if (w.length2() > limit * limit) b->setAngularVelocity(w * (limit / w.length()));
  }
  Vector3 p;
  Quaternion q;
  rb->ObjectPose(p, q);
  Transform* t = rb->transform();
  t->SetPositionAndRotation(p, q);
  rb->curPosition_ = p;
  rb->curRotation_ = q;
  rb->seenVersion_ = t->version();
  for (Collider* c : rb->solids_) c->seenVersion_ = c->transform()->version();
}

}  // namespace fr
