#pragma once
#include <cstdint>
#include <vector>

#include "core/Constant.h"
#include "platform/scene/Object.h"
#include "world/AI.h"

namespace fr {

class Transform;
class WaypointMover;

// A traffic car on its line, or a parked car (no mover). Hit by the taxi it is pushed aside, sent
// flying or, for a big car, shaken; a car pushed or flown is removed at the end of its tween.
//
// Every frame a car that is not out of play snaps its height to the ground below it ("Terrain")
// and keeps no roll. The car's whole object tree goes on `Constant::trafficCarLayer`, so casts can
// pick cars out by layer.
//
// `carState` Destroy means two things, as the game has it: held at the start waypoint during
// the taxi's boost, and out of play after a hit. A separate hit flag keeps a hit car out of
// play for good: the traffic calls skip it, so a later boost can neither restart it nor make it
// scoreable again.
class AICar : public AI {
 public:
  using NPCCarState = Constant::NPCCarState;

  std::vector<Transform*> frontArr;  // probe points of CheckBlocked
  float rotateTime = 0.5f;           // second phase of a side hit
  float hitMoveForward = 5;          // how far a side hit carries the car along the road
  float flyTime = 0.5f;
  float flyHeight = 8;               // flight distance up (and forward, in a special move)
  float bigCarPunchAngle = -20;
  float bigCarPunchTime = 1;
  Ref<WaypointMover> sm;             // the car's own mover, taken when it wakes
  NPCCarState carState = NPCCarState::Idel;
  int32_t beTaxiHitTimes = 0;        // taxi hits on a big car in the last 8 s
  bool bIsStayWith = false;

  void Awake() override;
  void Update() override;
  void Initialize() override;
  void StartLoad() override;
  void StarMove(const Vector3& taxiPos) override;
  void PauseMove() override;
  void OnGrounpCheck() override;

  // Knocked aside: a spin and a throw toward the side the taxi was changing to, then removed.
  // `roadDir` is the direction of the road the taxi's engine steers along; the short form takes
  // the taxi's heading for it. (The traffic cannot reach the taxi's engine by itself: the world
  // code is also built into tools that have no driving code.)
  void BeHit(Transform* trans, float puchTime, bool isChangeLeft, const Vector3& roadDir);
  void BeHit(Transform* trans, float puchTime, bool isChangeLeft);
  // Sent flying along the taxi's up axis (and forward in a special move), then removed. True
  // when this call launched the car; a car already out of play does not fly again.
  bool BeHitFly(Transform* trans, bool isPecialMove);
  // A big car (or a parked one) hit by the taxi: a front hit stops it for good, `bPunch` shakes it.
  void BigCarBeHit(bool bFrontHit, Transform* trans, bool bPunch);
  void BeDestroy();
  void ResetHitInfo() { beTaxiHitTimes = 0; }
  bool CheckBlocked() const;
  void BeStayWith();

  float blockedDistance() const { return m_BlockedDistance; }
  void SetBlockedDistance(float d) { m_BlockedDistance = d; }
  bool isHit() const { return hit_; }

  static void Reflect(Reflector<AICar>& r);

 private:
  void DisableBoxCollider();

  float flyRotateAngle = -80;
  float m_BlockedDistance = 1.5f;
  bool hit_ = false;
};

}  // namespace fr
