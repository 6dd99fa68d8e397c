/*
 * Drives a traffic car along its waypoints, keeps it on the terrain and plays its reaction to
 * hits. StartLoad, StarMove and PauseMove steer the mover until the car is hit; BeHit and BeHitFly
 * then take it off its path and run a tween sequence that ends in BeDestroy. The Destroy state
 * covers both a car held by StartLoad and one that was hit, so hit_ is what tells them apart: a
 * held car can still be set moving.
 */
#include "world/AICar.h"

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/waypoints/WaypointMover.h"
#include "world/Utils.h"

namespace fr {

void AICar::Reflect(Reflector<AICar>& r) {
  r.Field("frontArr", &AICar::frontArr)
      .Field("rotateTime", &AICar::rotateTime)
      .Field("hitMoveForward", &AICar::hitMoveForward)
      .Field("flyTime", &AICar::flyTime)
      .Field("flyHeight", &AICar::flyHeight)
      .Field("bigCarPunchAngle", &AICar::bigCarPunchAngle)
      .Field("bigCarPunchTime", &AICar::bigCarPunchTime)
      .Field("carState", &AICar::carState)
      .Field("beTaxiHitTimes", &AICar::beTaxiHitTimes)
      .Field("bIsStayWith", &AICar::bIsStayWith)
      .Method("BeDestroy", &AICar::BeDestroy)
      .Method("ResetHitInfo", &AICar::ResetHitInfo)
      .Method("BeStayWith", &AICar::BeStayWith);
}

FR_REGISTER(AICar, AI);

namespace {
// A layer is set per object and not inherited, so the whole tree is walked.
void SetLayerTree(Transform* t, int layer) {
  t->gameObject()->SetLayer(layer);
  for (Transform* c : t->children()) SetLayerTree(c, layer);
}
}  // namespace

void AICar::Awake() {
  sm = GetComponent<WaypointMover>();
  SetLayerTree(transform(), Constant::trafficCarLayer);
}

void AICar::Initialize() { carState = NPCCarState::Idel; }

void AICar::Update() {
  // Skipped in the Destroy state, where snapping to the ground would fight the tweens that move
  // the car.
  if (carState != NPCCarState::Destroy && sm) OnGrounpCheck();
}

void AICar::OnGrounpCheck() {
  Transform* t = transform();
  const Vector3 down = -t->up();
  // From a little above the car's base, so a car standing exactly on the ground still sees it.
  const Vector3 origin = t->position() - down * 0.5f;
  RaycastHit hit;
  // Just the nearest hit is looked at: over anything not tagged Terrain the car keeps its height.
  if (Physics::Raycast(origin, down, Mathf::Infinity, hit) && hit.collider && hit.collider->CompareTag("Terrain") &&
      std::isfinite(hit.point.y)) {
    Vector3 p = t->position();
    p.y = hit.point.y;
    t->SetPosition(p);
  }
  const Vector3 e = t->eulerAngles();
  // Roll is removed even when no ground was found; pitch and yaw stay.
  t->SetEulerAngles({e.x, e.y, 0.0f});
}

void AICar::StartLoad() {
  WaypointMover* mover = sm.get();
  if (hit_ || !mover || mover->isStopped()) return;
  carState = NPCCarState::Destroy;
  // Started and then paused, so that the car takes its start waypoint and waits there for
  // StarMove.
  mover->StartMoving();
  mover->Pause();
}

void AICar::StarMove(const Vector3& /*taxiPos*/) {
  WaypointMover* mover = sm.get();
  if (hit_ || !mover || mover->isStopped()) return;
  carState = NPCCarState::Moving;
  mover->Resume();
}

void AICar::PauseMove() {
  WaypointMover* mover = sm.get();
  if (hit_ || !mover || mover->isStopped()) return;
  carState = NPCCarState::Idel;
  mover->Pause();
}

void AICar::DisableBoxCollider() {
  if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

void AICar::BeHit(Transform* trans, float puchTime, bool isChangeLeft) {
  // Flattened so that a taxi on a slope does not push the car up or down. Without a transform the
  // direction is zero and the car spins on the spot.
  Vector3 heading = trans ? trans->forward() : Vector3::zero();
  heading.y = 0;
  BeHit(trans, puchTime, isChangeLeft, heading.normalized());
}

void AICar::BeHit(Transform* /*trans*/, float puchTime, bool isChangeLeft, const Vector3& roadDir) {
  if (carState == NPCCarState::Destroy) return;
  DisableBoxCollider();
  if (WaypointMover* mover = sm.get()) mover->Remove();
  // Forgetting the mover also turns the later steering calls into no-ops.
  sm.reset();
  carState = NPCCarState::Destroy;
  hit_ = true;

  // A NaN or infinite direction would otherwise end up in the tween's target position.
  const Vector3 d = roadDir.IsFinite() ? roadDir : Vector3::zero();
  // Toward the side the taxi was changing to: a quarter turn about the vertical (yaw is
  // clockwise seen from above, so left is -90).
  const Vector3 s = Quaternion::Euler(0.0f, isChangeLeft ? -90.0f : 90.0f, 0.0f) * d;
  Transform* t = transform();
  const Vector3 p0 = t->localPosition();
  const Vector3 u = t->up().normalized();
  const float w = static_cast<float>(Constant::lineWidth);
  // Each Join runs alongside the Append before it. Both moves are measured from p0, not from each
  // other, so the second one brings the car one unit back from the side. The turns do add up: 120
  // and then 60 degrees make a half turn.
  Sequence::Create()
      .Append(Tween::LocalRotate(t, u * 120.0f, puchTime, RotateMode::LocalAxisAdd))
      .Join(Tween::LocalMove(t, p0 + s * (w - 3.0f) + d * hitMoveForward, puchTime))
      .Append(Tween::LocalRotate(t, u * 60.0f, rotateTime, RotateMode::LocalAxisAdd))
      .Join(Tween::LocalMove(t, p0 + s * (w - 4.0f) + d * hitMoveForward, rotateTime))
      .OnComplete([this] { BeDestroy(); })
      .SetTarget(this);
}

// Returns false for a car already in the Destroy state, which includes one held by StartLoad, and
// true when the flight begins.
bool AICar::BeHitFly(Transform* trans, bool isPecialMove) {
  if (carState == NPCCarState::Destroy) return false;
  carState = NPCCarState::Destroy;
  hit_ = true;
  DisableBoxCollider();
  if (WaypointMover* mover = sm.get()) mover->Stop();
  Transform* t = transform();
  Vector3 to = t->position();
  if (trans) {
    to = to + trans->up().normalized() * flyHeight;
    // With flyHeight 5 the target is 5 up and 5 forward, both along the hitting object's axes.
    if (isPecialMove) to = to + trans->forward() * flyHeight;
  }
  Sequence::Create()
      .Append(Tween::LocalRotate(t, Vector3{flyRotateAngle, 0.0f, 0.0f}, flyTime, RotateMode::LocalAxisAdd))
      .Join(Tween::Move(t, to, flyTime))
      .OnComplete([this] { BeDestroy(); })
      .SetTarget(this);
  return true;
}

// The car survives this hit: its state stays as it was, and a hit that is not frontal leaves the
// mover running.
void AICar::BigCarBeHit(bool bFrontHit, Transform* /*trans*/, bool bPunch) {
  if (bFrontHit) {
    if (WaypointMover* mover = sm.get()) mover->Stop();
  }
  if (bPunch) {
    Tween::PunchRotation(transform(), transform()->forward().normalized() * bigCarPunchAngle, bigCarPunchTime, 3, 1.0f);
  }
  ++beTaxiHitTimes;
  // Uses the name registered in Reflect, so the two must be renamed together. Another hit within
  // the 8 seconds schedules a further reset.
  Invoke("ResetHitInfo", 8.0f);
}

void AICar::BeDestroy() { Destroy(gameObject()); }

bool AICar::CheckBlocked() const {
  const Vector3 fwd = transform()->forward();
  for (Transform* probe : frontArr) {
    if (!probe) continue;
    RaycastHit hit;
    // Cast along the car's own forward, whichever way the probe faces, and reporting one hit per
    // probe.
    if (Physics::Raycast(probe->position(), fwd, m_BlockedDistance, hit, Physics::kDefaultRaycastLayers, true) &&
        hit.transform()) {
      const GameObject* other = hit.transform()->gameObject();
      // A probe that hits its own car is given up, without looking further along that ray.
      if (other == gameObject()) continue;
      if (Utils::IsGameObjectCar(other->tag(), other->name()) || Utils::IsGameObjectPeople(other->tag())) return true;
    }
  }
  return false;
}

// In the Destroy state just the flag is set. In other states the car is removed after a second,
// unless the flag was set earlier.
void AICar::BeStayWith() {
  if (carState == NPCCarState::Destroy) {
    bIsStayWith = true;
  } else if (!bIsStayWith) {
    Invoke("BeDestroy", 1.0f);
  }
}

}  // namespace fr
