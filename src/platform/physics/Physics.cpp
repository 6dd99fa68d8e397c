/*
 * Answers ray and sphere queries against the physics world and forwards the global physics
 * settings to it. A query first checks and normalizes its input, then brings moved transforms up
 * to date if automatic syncing is on, and then runs an engine test with a callback object. The
 * callbacks share one filter: it rejects whole physics objects early, then maps each reported hit
 * to a collider and a source triangle. The single-hit queries write the caller's hit only on
 * success.
 */
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace fr {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

// Longest ray handed to the physics engine; longer (or infinite) ones stop here. Rays that hit
// far away are cast again over a short stretch around the hit, so the point stays precise.
constexpr float kLongestRay = 1.0e5f;
constexpr float kRefineBeyond = 50.0f;

struct QueryFilter {
  int mask;
  bool triggers;

  // Layer n is bit n of the mask, so mask 5 (binary 101) accepts layers 0 and 2. The & 31 keeps
  // the shift within the mask's 32 bits.
  bool LayerOk(const Collider* c) const { return (mask >> (c->gameObject()->layer() & 31)) & 1; }
  // Early test on the whole object, before its shape is examined. A body passes whatever the mask,
  // since its colliders may sit on different layers; Result checks the layer of the one that was
  // hit.
  bool Object(const PhysicsProxy* p) const {
    if (!p) return false;
    if (p->kind == PhysicsProxy::Kind::Trigger && !triggers) return false;
    return p->kind == PhysicsProxy::Kind::Body || LayerOk(p->collider);
  }
  // The collider a hit stands for, or null when the filter rejects it.
  Collider* Result(const PhysicsProxy* p, const btCollisionWorld::LocalShapeInfo* info, int& triangle) const {
    // For a body, the engine's index names the child shape that was hit, so it selects the
    // collider and triangle stays -1. For other objects the same field is a triangle number.
    triangle = -1;
    if (!p) return nullptr;
    int child = -1;
    if (p->kind == PhysicsProxy::Kind::Body) {
      child = info ? info->m_triangleIndex : -1;
    } else if (info) {
      triangle = info->m_triangleIndex;
    }
    Collider* c = PhysicsWorld::ColliderOf(*p, child);
    if (!c || !LayerOk(c)) return nullptr;
    if (triangle >= 0) {
      // The built mesh may lack some source triangles, so its numbering is translated back to that
      // of triangles().
      if (auto* mesh = dynamic_cast<MeshCollider*>(c)) triangle = mesh->SourceTriangle(triangle);
    }
    return c;
  }
};

const PhysicsProxy* ProxyFrom(const btBroadphaseProxy* bp) {
  return PhysicsWorld::ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
}

class ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestRayResultCallback(from, to), f_(f) {}
  bool needsCollision(btBroadphaseProxy* bp) const override { return f_.Object(ProxyFrom(bp)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int tri;
    Collider* c = f_.Result(PhysicsWorld::ProxyOf(r.m_collisionObject), r.m_localShapeInfo, tri);
    // The returned fraction is where the engine cuts the ray off. Returning it unchanged for a
    // rejected hit keeps the colliders behind it within reach, so a filtered layer does not block
    // the ray.
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    collider = c;
    triangle = tri;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  Collider* collider = nullptr;
  int triangle = -1;

 private:
  QueryFilter f_;
};

class EveryRay : public btCollisionWorld::RayResultCallback {
 public:
  EveryRay(const btVector3& from, const btVector3& to, float length, QueryFilter f)
      : from_(from), to_(to), length_(length), f_(f) {}
  bool needsCollision(btBroadphaseProxy* bp) const override { return f_.Object(ProxyFrom(bp)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int tri;
    Collider* c = f_.Result(PhysicsWorld::ProxyOf(r.m_collisionObject), r.m_localShapeInfo, tri);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    RaycastHit h;
    h.collider = c;
    h.triangleIndex = tri;
    h.distance = static_cast<float>(r.m_hitFraction) * length_;
    h.point = FromBt(from_.lerp(to_, r.m_hitFraction));
    // The engine may report the normal in the object's local space; the object's rotation then
    // brings it into world space.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = FromBt(n).normalized();
    hits.push_back(h);
    // The fraction is never lowered, so the ray keeps its full length and hits behind this one are
    // still reported.
    return m_closestHitFraction;
  }
  std::vector<RaycastHit> hits;

 private:
  btVector3 from_, to_;
  float length_;
  QueryFilter f_;
};

class ClosestSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f) : ClosestConvexResultCallback(from, to), f_(f) {}
  bool needsCollision(btBroadphaseProxy* bp) const override { return f_.Object(ProxyFrom(bp)); }
  // Keeps the nearest accepted touch, as ClosestRay does for rays; a rejected one leaves the
  // sweep's length as it was.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int tri;
    Collider* c = f_.Result(PhysicsWorld::ProxyOf(r.m_hitCollisionObject), r.m_localShapeInfo, tri);
    // A touch at the very start means the ball began inside: not a hit.
    if (!c || r.m_hitFraction <= 0 || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    collider = c;
    triangle = tri;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  Collider* collider = nullptr;
  int triangle = -1;

 private:
  QueryFilter f_;
};

// Yields a unit direction and a finite length, or false for input that cannot be cast: non-finite
// vectors, a zero direction, or a distance that is NaN, zero or negative. An infinite distance is
// allowed and becomes kLongestRay.
bool Usable(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f) return false;
  length = std::min(maxDistance, kLongestRay);
  return true;
}

bool CastRay(const Vector3& origin, const Vector3& dir, float length, QueryFilter f, RaycastHit& hit) {
  PhysicsWorld& w = PhysicsWorld::Get();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb(from, to, f);
  w.dynamics().rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.collider = cb.collider;
  hit.triangleIndex = cb.triangle;
  // The fraction runs from 0 at the origin to 1 at the ray's end: 0.25 on a ray of length 40 is a
  // distance of 10.
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
  return true;
}

// Without this, a query could see colliders where they stood before their transforms were moved.
// With automatic syncing off, the caller has to run SyncTransforms itself.
void AutoSync() {
  PhysicsWorld& w = PhysicsWorld::Get();
  if (w.autoSyncTransforms) w.SyncTransforms();
}

}  // namespace

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore); }
// The world stores the question the other way round, as whether the layers collide, hence the
// negation.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }
bool Physics::autoSyncTransforms() { return PhysicsWorld::Get().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool on) { PhysicsWorld::Get().autoSyncTransforms = on; }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask,
                      bool queryTriggers) {
  Vector3 dir;
  float length;
  if (!Usable(origin, direction, maxDistance, dir, length)) return false;
  AutoSync();
  const QueryFilter f{layerMask, queryTriggers};
  RaycastHit first;
  if (!CastRay(origin, dir, length, f, first)) return false;
  if (first.distance > kRefineBeyond) {
    // The hit fraction of a long ray is coarse; measure again close up.
    RaycastHit close;
    // For a first hit at 800 the second ray starts at 799 and is 2 long. It hits about 1 along,
    // and adding 799 gives the distance from the real origin again. An error of one millionth in
    // the fraction moves the point by 0.1 on a ray of 100000, but by only 0.000002 on this one. If
    // the second ray misses, the first result stands.
    const float back = std::min(1.0f, first.distance);
    if (CastRay(origin + dir * (first.distance - back), dir, back * 2.0f, f, close)) {
      close.distance += first.distance - back;
      first = close;
    }
  }
  hit = first;
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit) {
  return Raycast(origin, direction, Mathf::Infinity, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool queryTriggers) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, hit, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, bool queryTriggers) {
  Vector3 dir;
  float length;
  if (!Usable(origin, direction, maxDistance, dir, length)) return {};
  AutoSync();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  EveryRay cb(from, to, length, QueryFilter{layerMask, queryTriggers});
  PhysicsWorld::Get().dynamics().rayTest(from, to, cb);
  // One hit per collider (a mesh reports every triangle crossed): the nearest.
  std::vector<RaycastHit> hits = std::move(cb.hits);
  // Sorting first makes the first hit seen of each collider its nearest, and leaves the result
  // ordered by distance. A mesh crossed at 3 and 7 with a box at 5 gives the mesh at 3, then the
  // box at 5.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  std::vector<RaycastHit> out;
  for (const RaycastHit& h : hits) {
    const bool seen = std::any_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; });
    if (!seen) out.push_back(h);
  }
  return out;
}

// Sweeps a ball from origin along the direction and reports the first collider it touches. A
// collider the ball already overlaps at the start is passed over, and a radius that is zero,
// negative or not finite gives false.
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, RaycastHit& hit,
                         int layerMask, bool queryTriggers) {
  Vector3 dir;
  float length;
  if (!Usable(origin, direction, maxDistance, dir, length) || !(radius > 0.0f) || !std::isfinite(radius)) return false;
  AutoSync();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  btSphereShape ball(radius);
  ClosestSweep cb(from, to, QueryFilter{layerMask, queryTriggers});
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  PhysicsWorld::Get().dynamics().convexSweepTest(&ball, a, b, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.collider = cb.collider;
  hit.triangleIndex = cb.triangle;
  // This is how far the ball's centre travels, while point lies on the surface touched. A ball of
  // radius 0.5 sent straight at a wall 10 away reports a distance of about 9.5.
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
  return true;
}

}  // namespace fr
