#pragma once
#include <cstdint>
#include <vector>

#include "driving/ChangeLineInfo.h"
#include "driving/FlightPhase.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "world/RoadInfo.h"

namespace fr {

template <class T>
class Reflector;
class LaneBuilder;
class PlayerDrive;
class Rigidbody;
class Shape;
class WheelCollider;

// The taxi's motion, kept on rails on purpose: the game is about choosing lanes and turns, not
// steering, so each physics step holds the body on one working path and leaves only the speed
// along it (and the height) to the physics. Every manoeuvre is therefore a change of that path:
// a lane change joins it to the next lane (LaneChangePath), a drift or a turn through a crossing
// replaces it, a ramp jump (FlightPhase) lifts the body off it for a moment.
//
// Invariants: the body is never put across the path in one step, only carried over within what
// its speed allows, so nothing jumps; the driving force never takes the body past this step's
// speed cap. The controller (PlayerDrive) decides what the taxi does; the engine only carries it
// out and reports back (lane change done, drift over, turn-back complete).
//
// Lanes count from the road's left edge as its points run; `isReverse` means the road is driven
// from its last point to its first.
class TaxiEngine : public Behaviour {
 public:
  // --- Paths ----------------------------------------------------------------------------------
  // Lane shapes of the current road, by lane; with 4 slots they are taken from the scene
  // objects "VornShap0".."VornShap3" at creation.
  std::vector<Ref<Shape>> pathArr = std::vector<Ref<Shape>>(4);
  std::vector<Vector3> roadStartArr;  // start point of each lane (written by the controller)
  std::vector<Vector3> roadEndArr;    // end point of each lane (written by the controller)
  Ref<Shape> path;                    // the working path ("VornShapSelf")
  Ref<PlayerDrive> playerDrive;

  int32_t curve = 0;      // current lane
  bool usealpha = false;  // target the point at `alpha` instead of the nearest point
  bool align = true;      // steer each step; cleared while the drift swing runs
  float alpha = 0;        // normalized position of the taxi's nearest point on the working path
  float delay = 5;        // smoothing time of the driving force (the car's acceleration value)
  bool connected = true;  // the physics step drives the taxi only while true
  ChangeLineInfo changeLineInfo;
  float boostTime = 2;     // length of the boost phase
  float turnBackTime = 0;  // from a completed turn-back to Moving again (scene value)
  bool isReverse = false;
  float maxSpeed = 18;  // speed cap (the car's top speed)
  float drifAngle = 0;  // drift yaw offset added to the road direction, degrees
  Ref<WheelCollider> leftWheel, rightWheel, leftBackWheel, rightBackWheel;
  float brakdTime = 0.4f;  // seconds over which the taxi brakes to a crawl
  float antiRollAmount = 80000;

  // --- Flight (public settings) ---------------------------------------------------------------
  float flyTickDis = 0.5f;        // climb per physics step
  float flyUpTickAngle = -2;      // pitch step while climbing (negative lifts the nose)
  float flyDownTickAngle = 0.2f;  // pitch step in the level phase while the nose is up

  // --- Lifecycle ------------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // --- Path following and speed ---------------------------------------------------------------
  // Loads lane `curve` into the working path; with `isRefresh` the controller first rebuilds the
  // lanes (through the crossing ahead when `isCrossroad`).
  void InitPathData(bool isCrossroad, bool isRefresh);
  // Puts the taxi on the working path sideways (its height stays) and turns it along the road.
  void InitPosition();
  void Running();
  void Brake();
  void StabilizerBars();
  // With every wheel off the ground outside a ramp's flight: no tumbling, back toward upright.
  void UprightInTheAir();
  // The taxi is within 3 units of the end of any lane of its road (the argument is not used).
  bool IsRoadEnd(int32_t kn);
  // Applies and returns the speed cap of this step.
  float MaxSpeed();
  Vector3 GetPathSplineMidPos(Shape* lastPath, Shape* path, int32_t index) const;
  void setSpeedUpParam(float val) { speedUpParam = val; }
  void SpeedUpStart(float speedUpParam);
  void SpeedUpEnd() { speedUpParam = 1; }
  bool IsSpeedUp() const { return speedUpParam != 1; }
  // The driving force restarts from 0.
  void Boost();
  void DoVelocity(float temp);
  Vector3 GetFutureAngle(const Vector3& pos);

  // --- Lanes ----------------------------------------------------------------------------------
  // The one way to change lanes: onto `lane`, the path behind the taxi kept (LaneChangePath);
  // `bigCarAhead` cuts over sharper, `undo` takes back the change under way.
  void ChangeLane(int32_t lane, bool bigCarAhead, bool undo);
  // After a turn-back: the working path is lane `curve` again, as it lies.
  void ReloadLaneAfterTurnBack();
  // The lanes of the road the taxi enters: the lane shapes take the built knots, and the lane
  // stays the same one relative to the travel direction (clamped to the road's lanes).
  void SetRoadLanes(const LaneBuilder& lanes, bool reverse);
  // The stage start: lane `lane`, driven in reverse when `reverse` (a false keeps the direction).
  void StartOnLane(int32_t lane, bool reverse);

  // --- Drift ----------------------------------------------------------------------------------
  void CalculateDriftAngle();
  void AutoForRefreshDriftLine();
  void TouchForRefreshDriftLine();
  int32_t GetDriftLineNum();
  void GetDriftPos(const Vector3& start, const Vector3& start1, const Vector3& end, const Vector3& end1);
  Vector3 GetDriftPos1(const Vector3& start, const Vector3& start1, const Vector3& end, const Vector3& end1) const;
  void BeginDrift();
  void DriftOver();
  void ForceTurn();
  // The exit chosen again inside the crossing is no turn to drift into: the taxi leaves the
  // path it had for the old exit and takes the new road's lane from where it is.
  void TakeExitFromHere();
  bool CanDrift(const RoadInfo& lastRoadInfo, const RoadInfo& roadInfo);

  // --- Crossroads and flight ------------------------------------------------------------------
  void ThroughCrossroad(RoadInfo lastRoadInfo, RoadInfo roadInfo);
  // Take-off on a ramp: climbs to the height of `topPos2`; the other points take no effect.
  void StartFly(const Vector3& startPos, const Vector3& topPos, const Vector3& topPos2, const Vector3& flyCarPos);
  void Flying();
  void EndFly();

  // --- Properties -----------------------------------------------------------------------------
  const Vector3& RoadDir() const { return _roadDir; }
  // The way the last driving step steered the taxi along its path (during a lane change, along
  // the lane it goes to), on the ground plane: RoadDir without the drift angle.
  const Vector3& TravelDir() const { return travelDir_; }
  bool IsHitBounce() const { return isHitBounce; }
  void SetIsHitBounce(bool v) { isHitBounce = v; }
  bool IsFly() const { return flight_.IsFlying(); }
  float Drive() const { return drive; }
  // The driving force starts again from `v` at rest: its smoothing keeps a rate of change, and
  // one left over (the force easing back from a ramp's doubled force) would carry it on past 0
  // into a push backward.
  void SetDrive(float v) {
    drive = v;
    vel = 0;
  }
  float Inputfrc() const { return inputfrc; }
  void SetInputfrc(float v) { inputfrc = v; }

  // Read-only views of the engine's inner state, for the controller's checks and for tests.
  int32_t Kn() const { return kn; }
  float SpeedUpParam() const { return speedUpParam; }
  float LastSpeed() const { return lastSpeed; }
  bool BeginDriftRunning() const { return beginDrift; }
  const Vector3& DriftPoint() const { return driftPoint; }
  const std::vector<Vector3>& DriftPosList() const { return driftPosList; }
  const std::vector<Vector3>& DriftEndPosList() const { return driftEndPosList; }
  float FlyForwardTime() const { return flight_.ForwardTime(); }
  float FlyForwardTickTime() const { return flight_.ForwardTickTime(); }
  float FlyUpMaxHeight() const { return flight_.UpMaxHeight(); }
  Rigidbody* Body() const { return rb.get(); }
  // The working path exists and has a segment to follow.
  bool HasDrivablePath() const;

  static void Reflect(Reflector<TaxiEngine>& r);

 private:
  Shape* LaneShape(int32_t lane) const;
  // Finds the target point for `p` on the working path (refreshing `kn` and `alpha`).
  Vector3 TargetPoint(const Vector3& p);
  // Loads lane `lane` into the working path (position, spline copy, lane end points).
  void LoadLane(int32_t lane);
  // The drift path: lane `lane` of the new road, placed from the taxi's position.
  void LoadDriftLane(int32_t lane);
  // Puts `corner` and then the taxi's position at the beginning (in travel direction) of the
  // working path.
  void InsertDriftCorner(const Vector3& corner);
  void DriftCrossing(const RoadInfo& last, const RoadInfo& road);
  bool PastCorner() const;
  // The taxi at `p` has passed the end (in travel direction) of lane `curve`.
  bool PastLaneEnd(const Vector3& p) const;
  static constexpr float kLaneEndReach = 16.0f;  // how far from the lane end that counts: two lanes
  void AntiRoll(WheelCollider* left, WheelCollider* right);
  // The sideways move this step that takes the body at `p` toward its path point `t` (path
  // direction `along`): across the path by at most a share of the step's travel, which then
  // goes that much less far along it.
  Vector3 SidewaysCorrection(const Vector3& p, const Vector3& t, const Vector3& along) const;
  static constexpr float kCarryShare = 0.57f;    // of the step's travel: 35 degrees across
  static constexpr float kCarryPerStep = 0.02f;  // at a crawl, and offsets this small go at once
  static constexpr float kLaneNear = 12.0f;      // a lane change's lane lies within this of the body
  static constexpr float kUprightRate = 4.0f;    // per second: the share of the lean righted in the air
  static constexpr float kAirLeanLeft = 12.0f;   // degrees of lean in the air left to the physics
  static constexpr float kAirTumbleLeft = 1.5f;  // radians a second of pitch and roll, likewise
  void ApplyDrivingForce();
  void SetFrontMotor(float torque);
  void SetFrontBrake(float torque);

  Ref<Rigidbody> rb;
  float speedUpParam = 1;
  int32_t kn = 0;
  Vector3 driftPoint;
  float deltaTime = 0;
  float brakdTemp = 0;
  Vector3 _roadDir;
  Vector3 travelDir_;
  bool isHitBounce = false;
  FlightPhase flight_;
  float drive = 0;
  float vel = 0;
  float inputfrc;
  std::vector<Vector3> driftPosList;
  std::vector<Vector3> driftEndPosList;
  bool beginDrift = false;
  std::vector<Vector3> tempPosArr;
  float lastSpeed = 0;

  // This step's driving force (applied once the step's speed limit is known) and the cap.
  Vector3 pendingForce_;
  float stepCap_ = 0;
  bool turnBackDone_ = false;
  // Where the last driving step left the body, and whether the last physics step was one.
  Vector3 lastPinned_;
  bool pinned_ = false, pinnedLastStep_ = false;  // this turn-back has completed; waiting for Moving
  std::vector<Vector3> scratch_;  // knot positions while a path is rebuilt
};

}  // namespace fr
