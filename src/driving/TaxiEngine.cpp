#include "driving/TaxiEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "driving/DriftGeometry.h"
#include "driving/DriftPath.h"
#include "driving/LaneBuilder.h"
#include "driving/LaneChangePath.h"
#include "driving/PlayerCamera.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerEffect.h"
#include "driving/WheelManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/spline/Shape.h"
#include "platform/tween/Tween.h"
#include "world/SampleMeshHeight.h"
#include "world/Utils.h"

namespace fr {

using TaxiState = Constant::TaxiState;

void TaxiEngine::Reflect(Reflector<TaxiEngine>& r) {
  r.Field("pathArr", &TaxiEngine::pathArr).Field("roadStartArr", &TaxiEngine::roadStartArr)
      .Field("roadEndArr", &TaxiEngine::roadEndArr).Field("path", &TaxiEngine::path)
      .Field("playerDrive", &TaxiEngine::playerDrive).Field("curve", &TaxiEngine::curve)
      .Field("usealpha", &TaxiEngine::usealpha).Field("align", &TaxiEngine::align).Field("alpha", &TaxiEngine::alpha)
      .Field("delay", &TaxiEngine::delay).Field("connected", &TaxiEngine::connected)
      .Field("boostTime", &TaxiEngine::boostTime).Field("turnBackTime", &TaxiEngine::turnBackTime)
      .Field("isReverse", &TaxiEngine::isReverse).Field("maxSpeed", &TaxiEngine::maxSpeed)
      .Field("drifAngle", &TaxiEngine::drifAngle).Field("leftWheel", &TaxiEngine::leftWheel)
      .Field("rightWheel", &TaxiEngine::rightWheel).Field("leftBackWheel", &TaxiEngine::leftBackWheel)
      .Field("rightBackWheel", &TaxiEngine::rightBackWheel).Field("brakdTime", &TaxiEngine::brakdTime)
      .Field("antiRollAmount", &TaxiEngine::antiRollAmount).Field("flyTickDis", &TaxiEngine::flyTickDis)
      .Field("flyUpTickAngle", &TaxiEngine::flyUpTickAngle).Field("flyDownTickAngle", &TaxiEngine::flyDownTickAngle)
      // The settings of a tweened flight the game never flies, and tuning values no step reads.
      .Ignore({"flyUpTime", "flyMoveTime", "flyEditRotateTime", "flyDownTime", "flyMidKn", "flyEndKn",
               "flyDownPunchTime", "flyDownPunchAngle", "flyDownPunchTimes", "impulse", "drag", "jump", "breakforce",
               "changgeLineEditParam", "inputDriftResumeTime", "minSpeed"})
      .Method("InitPathData", &TaxiEngine::InitPathData).Method("InitPosition", &TaxiEngine::InitPosition)
      .Method("Boost", &TaxiEngine::Boost).Method("SpeedUpStart", &TaxiEngine::SpeedUpStart)
      .Method("SpeedUpEnd", &TaxiEngine::SpeedUpEnd).Method("setSpeedUpParam", &TaxiEngine::setSpeedUpParam)
      .Method("DoVelocity", &TaxiEngine::DoVelocity).Method("BeginDrift", &TaxiEngine::BeginDrift)
      .Method("DriftOver", &TaxiEngine::DriftOver).Method("ForceTurn", &TaxiEngine::ForceTurn)
      .Method("TouchForRefreshDriftLine", &TaxiEngine::TouchForRefreshDriftLine).Method("EndFly", &TaxiEngine::EndFly);
}

FR_REGISTER(TaxiEngine, Behaviour);

namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// Signed yaw from `from` to `to` (both horizontal): negative when `to` lies to the left.
float SignedYaw(const Vector3& from, const Vector3& to) {
  const float a = Vector3::Angle(from, to);
  return Vector3::Cross(from, to).y < 0.0f ? -a : a;
}

template <class T>
T* FindOn(const std::string& objectName) {
  GameObject* go = GameObject::Find(objectName);
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void TaxiEngine::Awake() {
  inputfrc = Constant::inputPower;
  if (pathArr.size() == 4) {
    for (int i = 0; i < 4; ++i) pathArr[static_cast<size_t>(i)] = FindOn<Shape>("VornShap" + std::to_string(i));
    path = FindOn<Shape>("VornShapSelf");
  }
  if (!playerDrive) playerDrive = GetComponent<PlayerDrive>();
  rb = GetComponent<Rigidbody>();
  leftWheel = FindOn<WheelCollider>("FL");
  rightWheel = FindOn<WheelCollider>("FR");
  leftBackWheel = FindOn<WheelCollider>("RL");
  rightBackWheel = FindOn<WheelCollider>("RR");
}

void TaxiEngine::Start() {
  changeLineInfo.next_kn = -1;
  InitPathData(false, true);
  InitPosition();
}

void TaxiEngine::Update() {
  PlayerDrive* pd = playerDrive.get();
  Rigidbody* body = rb.get();
  if (!pd || !body) return;
  if (pd->taxiState == TaxiState::Wait || GlobalStaticData::isPause) return;

  const float dt = Time::deltaTime();
  drive = Mathf::SmoothDamp(drive, -inputfrc, vel, delay, Mathf::Infinity, dt);

  deltaTime += dt;
  if (deltaTime > 0.4f) {
    deltaTime = 0;
    pd->ShowSpeed(body->velocity().magnitude());
  }

  AutoForRefreshDriftLine();

  // Landing: the level phase has begun and the front-left wheel is down again.
  WheelCollider* fl = leftWheel.get();
  if (flight_.IsFlying() && fl && fl->isGrounded() && flight_.ForwardTickTime() > 0) {
    // Touching down while still in the level phase (rising ground) ends the flight first, or
    // its rotation locks and doubled force would stay on.
    if (flight_.ForwardTime() > 0.0f) EndFly();
    flight_.Land();
    Tween::PunchRotation(transform(), _roadDir * 10.0f, 1.0f, 3, 1.0f);
  }
}

void TaxiEngine::FixedUpdate() {
  // Only a driving step (on the path, or at a road end) gives a place to measure the next from.
  pinnedLastStep_ = pinned_;
  pinned_ = false;
  Rigidbody* body = rb.get();
  if (!body) return;
  if (GlobalStaticData::isPause) {
    body->SetVelocity(Vector3::zero());
    body->SetIsKinematic(true);
    return;
  }
  body->SetIsKinematic(false);

  PlayerDrive* pd = playerDrive.get();
  if (!pd) return;
  if (pd->taxiState == TaxiState::Wait) {
    SetFrontBrake(100000.0f);
    return;
  }
  if (!HasDrivablePath() || !connected) return;

  SetFrontBrake(0.0f);
  pendingForce_ = Vector3::zero();
  if (IsRoadEnd(kn)) {
    // The body stays where the physics left it: a step that does not run the path pinning
    // would otherwise let a tween on the taxi's transform (the punch of a small-car hit, which
    // works from where the hit began) pull the body back at the step's sync.
    body->SetPosition(body->position());
    InitPathData(true, true);
    const RoadInfo last = pd->lastRoadInfo;
    const RoadInfo cur = pd->roadInfo;
    ThroughCrossroad(last, cur);
    SetFrontMotor(0.0f);
  } else {
    Running();
    Brake();
    ApplyDrivingForce();
  }
  lastPinned_ = body->position();
  pinned_ = true;
  StabilizerBars();
  UprightInTheAir();
}

// ---- Path following -------------------------------------------------------------------------

Shape* TaxiEngine::LaneShape(int32_t lane) const {
  if (lane < 0 || lane >= static_cast<int32_t>(pathArr.size())) return nullptr;
  return pathArr[static_cast<size_t>(lane)].get();
}

bool TaxiEngine::HasDrivablePath() const {
  const Shape* p = path.get();
  return p && rb && p->KnotCount() >= 2;
}

Vector3 TaxiEngine::TargetPoint(const Vector3& p) {
  Shape* wp = path.get();
  kn = 0;
  if (usealpha) return wp->Interpolate(alpha);
  const SplineHit hit = wp->NearestPointXZ(p, 15);
  kn = hit.knot;
  alpha = hit.t;
  return hit.point;
}

void TaxiEngine::LoadLane(int32_t lane) {
  Shape* wp = path.get();
  Shape* src = LaneShape(lane);
  if (!wp || !src) return;
  wp->transform()->SetPosition(src->transform()->position());
  wp->SetSpline(0, src->spline(0));
  wp->draftStart = src->draftStart;
  wp->draftEnd = src->draftEnd;
}

void TaxiEngine::InitPathData(bool isCrossroad, bool isRefresh) {
  if (isRefresh) {
    if (PlayerDrive* pd = playerDrive.get()) pd->RefreshRoadInfo(isCrossroad, false);
  }
  Shape* wp = path.get();
  if (!wp || !LaneShape(curve)) return;
  LoadLane(curve);
  if (isCrossroad && changeLineInfo.next_kn >= 0) {
    // A lane change under way ends right after the new road begins.
    changeLineInfo.next_kn = isReverse ? wp->KnotCount() - 2 : 1;
  }
}

void TaxiEngine::InitPosition() {
  Rigidbody* body = rb.get();
  if (!HasDrivablePath() || !connected) return;
  Shape* wp = path.get();
  const Vector3 p = body->position();
  const Vector3 t = TargetPoint(p);
  body->SetPosition({t.x, p.y, t.z});
  const Vector3 a = wp->Interpolate(isReverse ? alpha - 0.0001f : alpha + 0.0001f);
  if (align) {
    const Vector3 d = Vector3(a.x - t.x, 0.0f, a.z - t.z).normalized();
    const Vector3 fwd = Flat(body->rotation() * Vector3::forward()).normalized();
    const float angle = SignedYaw(fwd, d);
    body->SetRotation(body->rotation() * Quaternion::Euler(0.0f, angle, 0.0f));
  }
}

void TaxiEngine::Running() {
  Rigidbody* body = rb.get();
  PlayerDrive* pd = playerDrive.get();
  Shape* wp = path.get();
  const Vector3 p = body->position();
  const Vector3 t = TargetPoint(p);
  if (!connected) return;

  const Vector3 a = wp->Interpolate(isReverse ? alpha - 0.0001f : alpha + 0.0001f);
  const Vector3 along = Vector3(a.x - t.x, 0.0f, a.z - t.z).normalized();
  // Held on the path sideways; the physics engine decides height and speed along it. Where the
  // path has moved away from the body (a lane change, a new road's lanes) the body is carried
  // over within its speed rather than put there: one step goes at most 35 degrees across the
  // path and no farther than the speed carries it, so nothing jumps.
  Vector3 q = p + SidewaysCorrection(p, t, along);
  if (pinnedLastStep_) {
    // Never farther from where the last driving step left the body than the physics step
    // carried it since.
    const Vector3 moved(p.x - lastPinned_.x, 0.0f, p.z - lastPinned_.z);
    const Vector3 step(q.x - lastPinned_.x, 0.0f, q.z - lastPinned_.z);
    const float most = moved.magnitude() + kCarryPerStep;
    if (step.magnitude() > most) {
      const Vector3 s = step * (most / step.magnitude());
      q = {lastPinned_.x + s.x, p.y, lastPinned_.z + s.z};
    }
  }
  // The carry puts the body across the road at the height the physics step left it. Down a
  // grade a lane change would sink the body into the road step after step (the carry takes back
  // travel the step made down the road's fall), until the chassis strikes the ground at a
  // change of slope and is thrown up on its side; up a grade it would lift the body off its
  // wheels. So the carry climbs or falls with the lane's grade over the way it moves the body
  // along the lane. The lane, not the ground mesh: the mesh steps at kerbs and crossing edges,
  // and a body carried over such a step must not take its height. Only while a lane change
  // runs: then the lane it goes to lies alongside; in a crossing's turn the lanes of the road
  // are elsewhere and their grade says nothing of the ground under the body.
  const Vector3 carried = Flat(q - p);
  if (changeLineInfo.next_kn >= 0 && carried.magnitude() > 1e-4f && !flight_.IsFlying()) {
    if (Shape* lane = LaneShape(curve); lane && lane->KnotCount() >= 2) {
      const SplineHit h = lane->NearestPointXZ(p, 15);
      const float run = Flat(h.tangent).magnitude();
      if (h.valid && run > 1e-4f && Flat(h.point - p).magnitude() < kLaneNear) {
        q.y += Vector3::Dot(carried, Flat(h.tangent)) / run * (h.tangent.y / run);
      }
    }
  }
  body->SetPosition(q);

  // The way the engine pushes: along the path, or during a lane change along the lane the
  // taxi goes to (see below).
  Vector3 push = along;
  bool pushAlongLane = false;
  if (align) {
    // While a lane change carries the body over, it steers along the lane it goes to: the
    // steep join of the working path would swing the body far round and back.
    Vector3 heading = along;
    if (changeLineInfo.next_kn >= 0 && !flight_.IsFlying()) {
      if (Shape* lane = LaneShape(curve); lane && lane->KnotCount() >= 2) {
        const SplineHit h = lane->NearestPointXZ(p, 15);
        const Vector3 flat(h.tangent.x, 0.0f, h.tangent.z);
        if (flat.magnitude() > 1e-4f) heading = (isReverse ? flat * -1.0f : flat).normalized();
      }
      push = heading;
      pushAlongLane = true;
    }
    const Vector3 d = Quaternion::Euler(0.0f, drifAngle, 0.0f) * heading;
    _roadDir = d;
    travelDir_ = heading;
    const Vector3 fwd = Flat(body->rotation() * Vector3::forward()).normalized();
    const float s = SignedYaw(fwd, d);
    CalculateDriftAngle();
    if (pd->taxiState == TaxiState::TurnBack) {
      // Once the turn is complete the taxi waits turnBackTime for Moving; turning on meanwhile
      // would bring it past 160 degrees from its new direction too and flip it back again.
      if (!turnBackDone_) {
        const Quaternion r = body->rotation();
        body->SetRotation(Quaternion::Slerp(r, r * Quaternion::Euler(0.0f, 20.0f, 0.0f), Mathf::Clamp01(Time::time())));
        if (std::fabs(s) > 160.0f) {
          turnBackDone_ = true;
          pd->TurnBackComplete();
        }
      }
    } else {
      turnBackDone_ = false;
    }
    if (WheelCollider* w = leftWheel.get()) w->steerAngle = s;
    if (WheelCollider* w = rightWheel.get()) w->steerAngle = s;
    if (drifAngle != 0.0f) {
      if (WheelManager* wm = pd->wheelManager.get()) wm->DriftHelp();
    }
  }
  SetFrontMotor(2000.0f);

  // The force follows the ground slope between the target point and the point just ahead.
  float h1 = t.y, h2 = a.y;
  if (SampleMeshHeight* mh = pd->meshHeight) {
    h1 = mh->SampleHeight({t.x, p.y, t.z});
    h2 = mh->SampleHeight({a.x, p.y, a.z});
  }
  Vector3 back = Vector3(t.x, h1, t.z) - Vector3(a.x, h2, a.z);
  if (pushAlongLane) {
    // A lane change's way over can cut up to 60 degrees across the lane. Pushed along it, the
    // body would gain that much speed across the way its wheels face (they steer along the
    // lane) and slide sideways on dragged tyres, which trips it over on a change of slope.
    // The carry above takes it across; the push keeps along the lane with the path's grade.
    const float run = std::hypot(back.x, back.z);
    const float grade = run > 1e-6f ? back.y / run : 0.0f;
    back = Vector3(-push.x, grade, -push.z);
  }
  pendingForce_ = back.normalized() * drive;  // drive < 0: forward along the path

  MaxSpeed();

  if (changeLineInfo.next_kn >= 0 && changeLineInfo.next_kn == kn) {
    changeLineInfo.next_kn = -1;
    pd->ChangeLineComplete();
  }
  pd->JudgeArrow(isReverse, alpha, Vector3::zero());
  Flying();
}

Vector3 TaxiEngine::SidewaysCorrection(const Vector3& p, const Vector3& t, const Vector3& along) const {
  Vector3 off(t.x - p.x, 0.0f, t.z - p.z);
  // Only across the path: along it the body moves on its own (before the start of a path it
  // drives onto it, past the end the road ends).
  off -= along * Vector3::Dot(off, along);
  const float travel = rb->velocity().magnitude() * Time::fixedDeltaTime();
  const float limit = std::max(kCarryPerStep, kCarryShare * travel);
  const float m = off.magnitude();
  if (m <= kCarryPerStep) return off;
  const Vector3 side = m > limit ? off * (limit / m) : off;
  // A move across takes its share of the step's travel, as a car that turns across does: the
  // step stays as long as the speed makes it.
  const float s = side.magnitude();
  const float back = s < travel ? travel - std::sqrt(travel * travel - s * s) : 0.0f;
  return side - along * back;
}

void TaxiEngine::ApplyDrivingForce() {
  Rigidbody* body = rb.get();
  PlayerDrive* pd = playerDrive.get();
  const float magnitude = pendingForce_.magnitude();
  if (magnitude <= 0.0f || !body) return;
  // The force may take the body up to this step's limit and no further: a force of the
  // driving magnitude over one physics step would carry the body far past the cap before the
  // next step could clip it (and would undo a brake that is running).
  const float limit = (pd && pd->taxiState == TaxiState::Idel && lastSpeed > 0.0f) ? lastSpeed : stepCap_;
  const Vector3 dir = pendingForce_ / magnitude;
  const float dt = Time::fixedDeltaTime();
  const float headroom = std::max(0.0f, limit - Vector3::Dot(body->velocity(), dir)) * body->mass() / dt;
  body->AddForce(dir * std::min(magnitude, headroom));
  pendingForce_ = Vector3::zero();
}

float TaxiEngine::MaxSpeed() {
  Rigidbody* body = rb.get();
  const float f = body->rotation().y > 0.0f ? 1.0f : 1.1f;
  float cap = speedUpParam * maxSpeed * f;
  if (beginDrift || drifAngle != 0.0f) cap *= 0.8f;
  const Vector3 v = body->velocity();
  if (v.magnitude() > cap) body->SetVelocity(v.normalized() * cap);
  stepCap_ = cap;
  return cap;
}

void TaxiEngine::Brake() {
  PlayerDrive* pd = playerDrive.get();
  Rigidbody* body = rb.get();
  if (pd->taxiState != TaxiState::Idel) return;
  if (lastSpeed == 0.0f) {
    lastSpeed = body->velocity().magnitude();
    brakdTemp = lastSpeed / (brakdTime / Time::fixedDeltaTime());
  }
  SetFrontMotor(0.0f);
  lastSpeed -= brakdTemp;
  if (lastSpeed <= 0.0f) lastSpeed = 0.01f;  // a crawl, never a stop and never backwards
  drive = 0;
  body->SetVelocity(body->velocity().normalized() * lastSpeed);
}

bool TaxiEngine::IsRoadEnd(int32_t /*kn*/) {
  const Shape* wp = path.get();
  const std::vector<Vector3>& ends = isReverse ? wp->draftStart : wp->draftEnd;
  tempPosArr = ends;
  const Vector3 p = rb->position();
  for (const Vector3& e : ends) {
    if (Utils::Vector3Equals(p, e)) return true;
  }
  // The path itself ends here. After a turn-back just past a crossing the taxi drives the
  // lead-in back toward the crossing; that end lies across the crossing from the road's own
  // end points, which are behind the taxi by then, and without this the taxi would be held at
  // the end of its path for good.
  const int32_t last = wp->KnotCount() - 1;
  if (last < 1) return false;
  if (Utils::Vector3Equals(p, wp->KnotWorldPosition(isReverse ? 0 : last)) || (isReverse ? alpha <= 0.0f : alpha >= 1.0f)) {
    return true;
  }
  return PastLaneEnd(p);
}

bool TaxiEngine::PastLaneEnd(const Vector3& p) const {
  // A taxi still on its way over to its lane (a lane change begun just short of the road's end,
  // slowed further by a drift) can reach the end more than 3 units aside, and on a path that
  // bends onto the lane its nearest point never becomes the path's end either: without this
  // it would drive on into the crossing with no road ahead. Past the line across the lane's end
  // (near it: a road winding back does not count) the road has ended.
  const Shape* lane = LaneShape(curve);
  if (!lane || lane->KnotCount() < 2) return false;
  const int32_t last = lane->KnotCount() - 1;
  const Vector3 end = lane->KnotWorldPosition(isReverse ? 0 : last);
  const Vector3 before = lane->KnotWorldPosition(isReverse ? 1 : last - 1);
  const Vector3 way = Flat(end - before);
  const Vector3 off = Flat(p - end);
  if (way.magnitude() < 1e-4f || off.magnitude() > kLaneEndReach) return false;
  return Vector3::Dot(off, way) >= 0.0f;
}

void TaxiEngine::SetFrontMotor(float torque) {
  if (WheelCollider* w = leftWheel.get()) w->motorTorque = torque;
  if (WheelCollider* w = rightWheel.get()) w->motorTorque = torque;
}

void TaxiEngine::SetFrontBrake(float torque) {
  if (WheelCollider* w = leftWheel.get()) w->brakeTorque = torque;
  if (WheelCollider* w = rightWheel.get()) w->brakeTorque = torque;
}

void TaxiEngine::StabilizerBars() {
  AntiRoll(leftWheel.get(), rightWheel.get());
  AntiRoll(leftBackWheel.get(), rightBackWheel.get());
}

void TaxiEngine::UprightInTheAir() {
  Rigidbody* body = rb.get();
  // A ramp's flight steers the body's attitude itself.
  if (!body || flight_.IsFlying()) return;
  for (WheelCollider* w : {leftWheel.get(), rightWheel.get(), leftBackWheel.get(), rightBackWheel.get()}) {
    WheelHit hit;
    if (!w || w->GetGroundHit(hit)) return;
  }
  // Off the ground with no wheel down (over a crest, after a turn-back on a hill), a taxi that
  // a single wheel kicked on the way would go on tumbling and land on its side or roof, and
  // drive on upside down. In the air it turns only about the vertical and eases back upright.
  // A body leaning a little, turning slowly, is left to the physics (a short hop over a bump).
  const Vector3 up = body->rotation() * Vector3::up();
  const Vector3 w = body->angularVelocity();
  Vector3 turn = Vector3::up() * Vector3::Dot(w, Vector3::up());
  const float lean = Vector3::Angle(up, Vector3::up());
  if (lean < kAirLeanLeft && (w - turn).magnitude() < kAirTumbleLeft) return;
  const Vector3 axis = Vector3::Cross(up, Vector3::up());
  if (axis.magnitude() > 1e-5f) turn += axis.normalized() * (lean * Mathf::Deg2Rad * kUprightRate);
  body->SetAngularVelocity(turn);
}

void TaxiEngine::AntiRoll(WheelCollider* left, WheelCollider* right) {
  Rigidbody* body = rb.get();
  if (!left || !right || !body) return;
  auto travel = [](WheelCollider* w, bool& grounded) {
    WheelHit hit;
    grounded = w->GetGroundHit(hit);
    if (!grounded || w->suspensionDistance <= 0.0f) return 1.0f;
    const float y = w->transform()->InverseTransformPoint(hit.point).y;
    return (-y - w->radius) / w->suspensionDistance;
  };
  bool groundedL = false, groundedR = false;
  const float travelL = travel(left, groundedL);
  const float travelR = travel(right, groundedR);
  const float force = (travelL - travelR) * antiRollAmount;
  if (groundedL) body->AddForceAtPosition(left->transform()->up() * -force, left->transform()->position());
  if (groundedR) body->AddForceAtPosition(right->transform()->up() * force, right->transform()->position());
}

Vector3 TaxiEngine::GetPathSplineMidPos(Shape* lastPath, Shape* p, int32_t index) const {
  if (!lastPath || !p) return Vector3::zero();
  return (lastPath->KnotWorldPosition(index) + p->KnotWorldPosition(index)) * 0.5f;
}

void TaxiEngine::SpeedUpStart(float param) { speedUpParam = param; }

void TaxiEngine::Boost() {
  lastSpeed = 0;
  brakdTemp = 0;
  drive = 0;
}

void TaxiEngine::DoVelocity(float temp) { SetFrontBrake(temp); }

Vector3 TaxiEngine::GetFutureAngle(const Vector3& pos) {
  Shape* wp = path.get();
  if (!wp || wp->KnotCount() < 2) return Vector3::zero();
  Vector3 point;
  float t = 0;
  if (usealpha) {
    point = wp->Interpolate(0.0f);
  } else {
    const SplineHit hit = wp->NearestPointXZ(pos, 15);
    point = hit.point;
    t = hit.t;
  }
  const Vector3 ahead = wp->Interpolate(isReverse ? t - 0.0001f : t + 0.0001f);
  return Vector3(ahead.x - point.x, 0.0f, ahead.z - point.z).normalized();
}

// ---- Lanes ----------------------------------------------------------------------------------

void TaxiEngine::ChangeLane(int32_t lane, bool bigCarAhead, bool undo) {
  curve = lane;
  Shape* wp = path.get();
  Shape* nw = LaneShape(curve);
  Rigidbody* body = rb.get();
  if (!wp || !nw || !body || nw->KnotCount() < 1 || wp->KnotCount() < 2) return;
  const LaneChangePath::Edit edit =
      LaneChangePath::Apply(*wp, *nw, body->position(), kn, isReverse, bigCarAhead, undo, scratch_);
  kn = edit.segment;
  changeLineInfo.next_kn = edit.doneAt;
  if (edit.joinedMidLane) {
    changeLineInfo.preAngle = body->rotation().eulerAngles();
    changeLineInfo.nextPos = edit.joinPos;
  }
}

void TaxiEngine::ReloadLaneAfterTurnBack() {
  Shape* wp = path.get();
  Shape* nw = LaneShape(curve);
  if (!wp || !nw || !rb) return;
  wp->transform()->SetPosition(nw->transform()->position());
  wp->SetSpline(0, nw->spline(0));
}

void TaxiEngine::SetRoadLanes(const LaneBuilder& lanes, bool reverse) {
  const int32_t n = lanes.Count();
  roadStartArr = lanes.Starts();
  roadEndArr = lanes.Ends();
  for (int32_t line = 0; line < n; ++line) {
    Shape* lane = LaneShape(line);
    if (!lane) {
      Log::Error("PlayerDrive: lane shape " + std::to_string(line) + " is missing");
      continue;
    }
    const std::vector<Vector3>& knots = lanes.Knots(line);
    lane->transform()->SetPosition(knots.back());
    lane->RebuildFromWorldPoints(knots);
  }
  for (int32_t line = 0; line < n; ++line) {
    if (Shape* lane = LaneShape(line)) {
      lane->draftStart = roadStartArr;
      lane->draftEnd = roadEndArr;
    }
  }
  // The same lane relative to the travel direction, within the new road's lanes.
  if (isReverse != reverse) curve = n - curve - 1;
  curve = std::clamp(curve, 0, n - 1);
  isReverse = reverse;
}

void TaxiEngine::StartOnLane(int32_t lane, bool reverse) {
  curve = lane;
  if (reverse) isReverse = true;
}

// ---- Drift ----------------------------------------------------------------------------------

void TaxiEngine::CalculateDriftAngle() {
  PlayerDrive* pd = playerDrive.get();
  if (!pd) return;
  if (pd->taxiState == TaxiState::TurnBack) return;
  if (pd->taxiState != TaxiState::Draft && drifAngle == 0.0f) return;
  if (drifAngle != 0.0f) {
    if (PlayerEffect* pe = pd->pe.get()) pe->SetSmokeAngle(drifAngle);
  }
  if (pd->isInputDrift) {
    // From 0 the angle reaches -46 or 46 and stays there.
    if (pd->isDraftingLeft) {
      if (drifAngle > -45.0f) drifAngle -= 2.0f;
    } else {
      if (drifAngle <= 45.0f) drifAngle += 2.0f;
    }
    return;
  }
  // Released: back to 0, then the drift is complete. An angle on the other side stays.
  if (pd->isDraftingLeft) {
    if (drifAngle <= 0.0f) {
      drifAngle += 2.0f;
      if (drifAngle > -2.0f) {
        drifAngle = 0;
        pd->DriftComplate();
      }
    }
  } else if (drifAngle >= 0.0f) {
    drifAngle -= 2.0f;
    if (drifAngle < 2.0f) {
      drifAngle = 0;
      pd->DriftComplate();
    }
  }
}

bool TaxiEngine::PastCorner() const {
  const size_t c = static_cast<size_t>(curve);
  const Vector3 p = rb->position();
  return Utils::GetDistanceForXZ(p, driftEndPosList[c]) < Utils::GetDistanceForXZ(driftPosList[c], driftEndPosList[c]);
}

void TaxiEngine::AutoForRefreshDriftLine() {
  PlayerDrive* pd = playerDrive.get();
  if (!pd || !pd->isDrift || !rb) return;
  if (curve < 0 || static_cast<size_t>(curve) >= driftPosList.size() || driftPosList.size() != driftEndPosList.size()) {
    return;
  }
  if (PastCorner() || beginDrift) return;
  if (GetDriftLineNum() == curve) BeginDrift();
}

void TaxiEngine::TouchForRefreshDriftLine() {
  PlayerDrive* pd = playerDrive.get();
  if (!pd || !rb) return;
  if (curve < 0 || static_cast<size_t>(curve) >= driftPosList.size() || driftPosList.size() != driftEndPosList.size()) {
    return;
  }
  if (PastCorner() || !pd->isDrift || beginDrift) return;
  const int32_t n = GetDriftLineNum();
  if (n != curve) {
    curve = n;
    driftPoint = driftEndPosList[static_cast<size_t>(n)];
    LoadDriftLane(n);
    InsertDriftCorner(driftPosList[static_cast<size_t>(n)]);
    Shape* wp = path.get();
    kn = isReverse && wp ? wp->KnotCount() - 1 : 0;
    alpha = isReverse ? 1.0f : 0.0f;
  }
  BeginDrift();
}

int32_t TaxiEngine::GetDriftLineNum() {
  if (!rb) return curve;
  return DriftGeometry::NearestLine(driftPosList, rb->position(), curve, static_cast<float>(Constant::lineWidth));
}

Vector3 TaxiEngine::GetDriftPos1(const Vector3& start, const Vector3& start1, const Vector3& end,
                                 const Vector3& end1) const {
  const PlayerDrive* pd = playerDrive.get();
  const Crossing* cross = pd ? pd->roadInfo.theCross.get() : nullptr;
  const Vector3 c = cross ? cross->transform()->position() : (start + end) * 0.5f;
  return DriftGeometry::CornerPoint(start, start1, end, end1, c);
}

void TaxiEngine::InsertDriftCorner(const Vector3& corner) {
  Shape* wp = path.get();
  if (!wp || !rb) return;
  const Vector3 v = Flat(rb->velocity());
  const Vector3 heading = v.magnitude() > 0.5f ? v.normalized() : Flat(_roadDir).normalized();
  DriftPath::InsertCorner(*wp, corner, rb->position(), heading, isReverse);
}

void TaxiEngine::GetDriftPos(const Vector3& start, const Vector3& start1, const Vector3& end, const Vector3& end1) {
  InsertDriftCorner(GetDriftPos1(start, start1, end, end1));
}

void TaxiEngine::LoadDriftLane(int32_t lane) {
  Shape* wp = path.get();
  Shape* src = LaneShape(lane);
  if (!wp || !src || !rb) return;
  DriftPath::LayOnLane(*wp, *src, rb->position());
}

void TaxiEngine::DriftCrossing(const RoadInfo& last, const RoadInfo& road) {
  PlayerDrive* pd = playerDrive.get();
  if (!pd || !rb || !last.theRoad || !road.theRoad) return;
  const std::vector<Vector3>& lastCenter = last.theRoad->centerPoints;
  const std::vector<Vector3>& newCenter = road.theRoad->centerPoints;
  if (lastCenter.empty() || newCenter.size() < 3) return;
  const Vector3 x = last.isReverse ? lastCenter.front() : lastCenter.back();
  const int32_t j = isReverse ? static_cast<int32_t>(newCenter.size()) - 3 : 2;

  // The drift goes to the lane whose end point lies farthest from the old road's exit.
  driftEndPosList.clear();
  driftPosList.clear();
  float far = -1.0f;
  Vector3 target;
  for (int32_t i = 0; i < pd->lineTotal; ++i) {
    const Vector3 e = pd->GetTargetPoint(road, j, i);
    driftEndPosList.push_back(e);
    const float d = Vector3::Distance(e, x);
    if (d >= far) {
      far = d;
      curve = i;
      target = e;
    }
  }
  if (driftEndPosList.empty()) return;
  LoadDriftLane(curve);

  driftPoint = target;
  const Vector3 n = newCenter[static_cast<size_t>(j)];
  const Vector3 taxi = rb->position();
  GetDriftPos(taxi, x, driftPoint, n);
  for (const Vector3& e : driftEndPosList) driftPosList.push_back(GetDriftPos1(taxi, x, e, n));
}

void TaxiEngine::BeginDrift() {
  PlayerDrive* pd = playerDrive.get();
  Rigidbody* body = rb.get();
  if (!pd || !body) return;
  beginDrift = true;
  align = false;
  const float swing = pd->roadInfo.isThreeDraftLeft ? -100.0f - drifAngle : 100.0f - drifAngle;
  const Quaternion goal = Quaternion::Euler(0.0f, swing, 0.0f) * body->rotation();
  Ref<TaxiEngine> self(this);
  Ref<Rigidbody> bodyRef(body);
  Tween::To<Quaternion>(
      [bodyRef] { return bodyRef ? bodyRef->rotation() : Quaternion::identity(); },
      [bodyRef](Quaternion q) {
        if (Rigidbody* b = bodyRef.get()) b->SetRotation(q);
      },
      goal, 0.5f)
      .SetTarget(gameObject())
      .OnComplete([self] {
        if (TaxiEngine* e = self.get()) e->DriftOver();
      });
  body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
  if (PlayerCamera* cam = pd->PlayerCam()) cam->rotationDamping = 0.5f;
  if (drifAngle == 0.0f) {
    if (PlayerEffect* pe = pd->pe.get()) pe->PlaySmoke(true);
  }
}

void TaxiEngine::DriftOver() {
  PlayerDrive* pd = playerDrive.get();
  if (!pd) return;
  pd->isDrift = false;
  Rigidbody* body = rb.get();
  if (body) body->SetConstraints(RigidbodyConstraints::None);
  // Back on the plain lane. When the swing ends before the taxi has reached the lane (the corner
  // lies far from where the new road begins), the lane's nearest point would be its first knot
  // and the taxi would jump there; the drift path runs on along the same lane, so it stays
  // until the next road.
  Shape* lane = LaneShape(curve);
  bool reached = true;
  if (lane && body && lane->KnotCount() >= 2) {
    const SplineHit h = lane->NearestPointXZ(body->position(), 15);
    reached = isReverse ? h.t < 1.0f - 1e-4f : h.t > 1e-4f;
  }
  if (reached) LoadLane(curve);
  drifAngle = 0;
  pd->DriftComplate();
  pd->CancelDrift();
  beginDrift = false;
  if (PlayerCamera* cam = pd->PlayerCam()) cam->rotationDamping = 2.0f;
  align = true;
}

void TaxiEngine::ForceTurn() {
  PlayerDrive* pd = playerDrive.get();
  if (!pd) return;
  const RoadInfo last = pd->lastRoadInfo;
  InitPathData(true, false);
  pd->roadInfo.isCanDraft = true;
  ThroughCrossroad(last, pd->roadInfo);
}

void TaxiEngine::TakeExitFromHere() {
  PlayerDrive* pd = playerDrive.get();
  Shape* wp = path.get();
  Rigidbody* body = rb.get();
  if (!pd || !wp || !body || !LaneShape(curve)) return;
  // The drift turn the old exit had is off: no swing toward a road the taxi no longer takes.
  if (!beginDrift) pd->isDrift = false;
  if (changeLineInfo.next_kn >= 0) {
    changeLineInfo.next_kn = -1;
    pd->ChangeLineComplete();
  }
  LoadDriftLane(curve);
  DriftPath::StartAtTaxi(*wp, body->position(), isReverse);
  ThroughCrossroad(pd->lastRoadInfo, pd->roadInfo);
}

bool TaxiEngine::CanDrift(const RoadInfo& lastRoadInfo, const RoadInfo& roadInfo) {
  PlayerDrive* pd = playerDrive.get();
  if (!pd || !rb || !lastRoadInfo.theRoad || lastRoadInfo.theRoad->pointCount() == 0 || !roadInfo.theCross) {
    return false;
  }
  const Road* road = lastRoadInfo.theRoad.get();
  const int32_t e = lastRoadInfo.isReverse ? 0 : road->pointCount() - 1;
  const Vector3 exitLane = pd->GetTargetPoint(lastRoadInfo, e, pd->lastCurve);
  const Vector3 exitCenter = road->centerPoints[static_cast<size_t>(e)];
  const Vector3 cross = roadInfo.theCross->transform()->position();
  return Vector3::Distance(rb->position(), exitLane) <= Vector3::Distance(exitCenter, cross);
}

// ---- Crossroads and flight ------------------------------------------------------------------

void TaxiEngine::ThroughCrossroad(RoadInfo lastRoadInfo, RoadInfo roadInfo) {
  Shape* wp = path.get();
  kn = 0;
  alpha = 0;
  if (isReverse && wp) {
    kn = wp->KnotCount() - 1;
    alpha = 1;
  }
  PlayerDrive* pd = playerDrive.get();
  if (!pd) return;
  if (pd->roadInfo.isCanDraft) {
    // The drift path takes the taxi from where it is onto the lane the drift chooses: a lane
    // change still under way has nothing left to do. Left running, it would end only once the
    // taxi is past the corner (knot 1 of the drift path), and meanwhile steer and push the taxi
    // along the new road's lane instead of round the corner.
    if (changeLineInfo.next_kn >= 0) {
      changeLineInfo.next_kn = -1;
      pd->ChangeLineComplete();
      // Its smoke ends with it; a drift held on keeps its own.
      if (pd->isInputDrift) {
        if (PlayerEffect* pe = pd->pe.get()) pe->PlaySmoke(true);
      }
    }
    DriftCrossing(lastRoadInfo, roadInfo);
  }
  // A forced turn against the held drift (a corner taken against its bend): the drift is let
  // go, and the swing goes the way the road bends, as if none had been held.
  const RoadInfo& now = pd->roadInfo;
  if (now.isCanDraft && now.isThreeRandomDraft && pd->isInputDrift && pd->isDraftingLeft != now.isThreeDraftLeft) {
    pd->CancelDrift();
  }
}

void TaxiEngine::StartFly(const Vector3& /*startPos*/, const Vector3& /*topPos*/, const Vector3& topPos2,
                          const Vector3& /*flyCarPos*/) {
  if (!flight_.Begin(rb.get(), topPos2.y)) return;
  inputfrc = 2.0f * Constant::inputPower;
}

void TaxiEngine::Flying() {
  Rigidbody* body = rb.get();
  if (!flight_.IsFlying() || !body) return;
  const FlightPhase::Steps steps{flyTickDis, flyUpTickAngle, flyDownTickAngle};
  if (flight_.Step(*body, Time::deltaTime(), steps)) EndFly();
}

void TaxiEngine::EndFly() {
  if (!flight_.IsFlying()) return;
  speedUpParam = 1;
  inputfrc = Constant::inputPower;
  flight_.End(rb.get());
}

}  // namespace fr
