#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "driving/HudMessageEvent.h"
#include "driving/LaneBuilder.h"
#include "driving/TripChain.h"
#include "driving/TripOutcome.h"
#include "driving/TripScore.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "world/RoadInfo.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;
class PassengerManager;
class PlayerCamera;
class PlayerEffect;
class PlayerListen;
class PlayerPassenger;
class PlayerPerson;
class PlayerSounds;
class RoadManager;
class SampleMeshHeight;
class TaxiEngine;
class TaxiModel;
class TrafficManager;
class Transform;
class WheelManager;

// The taxi's controller: the one place that decides what the taxi does. It holds the driving
// state (waiting, boosting, moving, drifting, turning back...) and accepts or refuses each player
// action against it, saying why when it refuses; it follows the road network (the lanes of each
// road come from LaneBuilder) and feeds the HUD through its one message channel. The engine
// (TaxiEngine) carries the moves out; the trip chain and the bonuses (TripChain, TripScore) are
// parts of it reached through thin adapters, because scenes and delayed calls name them here.
//
// Only the controller (its trip chain included) changes the taxi's state; the engine and the
// trigger handler read it and ask for changes through its operations.
class PlayerDrive : public Behaviour {
 public:
  using TaxiState = Constant::TaxiState;

  Ref<RoadManager> roadManager;
  RoadInfo roadInfo;      // the road the taxi is on, and the crossing it came through
  RoadInfo lastRoadInfo;  // the road before
  int32_t lastCurve = 0;  // lane before the last road change or lane change
  int32_t lineTotal = 0;  // lanes of the current road, 1..4
  bool isDrift = false;         // a drift through the coming crossing is under way
  bool isInputDrift = false;    // the player holds a drift gesture
  bool isDraftingLeft = false;  // ... to the left
  TaxiState taxiState = TaxiState::Idel;
  bool isChangeLeft = false;  // the last lane change went to the left
  // The HUD message channel. Subscribe to receive every message the taxi sends.
  HudMessageEvent uiSpeedDEl;
  Ref<TaxiModel> taxiModel;
  bool bIsInNpcCarRay = false;     // a car straight ahead within carHitDistance
  bool bIsInNpcBigCarRay = false;  // a big car straight ahead within carHitChangeLineDis
  float carHitChangeLineDis = 10;
  std::vector<Ref<PlayerPassenger>> m_cryshPassengers;  // riding in crush mode (scene)
  SampleMeshHeight* meshHeight = nullptr;  // the ground-height sampler of "Terrain"
  Ref<PlayerSounds> ps;
  Ref<PlayerEffect> pe;
  Ref<WheelManager> wheelManager;  // scene only
  int32_t curGuestNum = 0;         // passengers already delivered in this stage

  // --- Lifecycle ------------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;

  // --- Roads and lanes ------------------------------------------------------------------------
  // Builds the lanes of the road the taxi is entering: through the crossing ahead when
  // `isTurn`, chosen again at the same crossing when `reset`, the stage's start road otherwise.
  void RefreshRoadInfo(bool isTurn, bool reset);
  // The middle of lane `line` (from the left side) at road point `index`.
  Vector3 GetTargetPoint(const RoadInfo& info, int32_t index, int32_t line) const;
  // Distance report and turn-back hint, every physics step while driving.
  void JudgeArrow(bool isReverse, float curAlpha, const Vector3& nextRoadAngle);
  void ShowSpeed(float speed);
  void CameraWait();
  void InitStartPosition();
  void CrossTriggerDraft();
  void CrossEnd();
  void SetTaxiState(TaxiState state);
  bool IsWheelInGround() const;
  bool MostLeftRoad() const;
  bool MostRightRoad() const;
  bool IsChangeLine() const;
  bool IsFly() const;

  // --- Actions --------------------------------------------------------------------------------
  void Boost();
  void ShowArrow();
  void BoostComplete();
  void SpeedUp();
  // The tutorial's nitro lesson: its press always finds a full gauge.
  void FillNitroGauge();
  void SpeedUpComplete();
  void StopSpeedUpEffect();
  // A lane change to the left or right in travel direction; `undo` takes back the one under way.
  void ChangeLine(bool changeLeft, bool undo);
  void ReverseChangeLine();
  void ChangeLineComplete();
  void Drift(bool isDraftLeft);
  void CancelDrift();
  void DriftComplate();
  void TurnBack();
  void ObjTurnBack();
  void TurnBackComplete();
  void TurnBackCompleteState();
  // Game time scale; physics keeps its step rate in real time.
  void SetTimeScale(float timeScale);

  // --- Outcomes (the trip chain and the bonuses live in TripChain and TripScore) -------------
  void ArriveDestination() { chain_.ArriveDestination(); }
  void TimeOver() { chain_.TimeOver(); }
  void PlayStopEffect() { chain_.PlayStopEffect(); }
  void ReBoost() { chain_.ReBoost(); }
  void ReBoostCamera() { chain_.ReBoostCamera(); }
  void DealGameOver() { chain_.DealGameOver(); }
  void DealCrazyThrough() { score_.DealCrazyThrough(); }
  void DealCrazyPick() { score_.DealCrazyPick(); }
  void DealCrazyCrash(int carType) { score_.DealCrazyCrash(carType); }
  void DealCrazyStop() { score_.DealCrazyStop(); }
  void PlayHiEffect() { score_.PlayHiEffect(); }
  void PlayDriftEffect() { score_.PlayDriftEffect(); }
  // Where the arrivals, panels, time scale, next passengers, game over and combos go (the panel
  // stack of the screens; the stage run's event stream while there is none). One listener.
  TripOutcomeListener onOutcome;

  // The engine's smoothing time (TaxiEngine::delay) for a car whose table accel is `accel`.
  static float AccelSmoothingTime(float accel);

  // --- Properties -----------------------------------------------------------------------------
  float SpeedHitNpcFly() const { return speedHitNpcFly; }
  PlayerCamera* PlayerCam() const { return playerCamera.get(); }
  const std::string& CurRoadName() const { return curRoadName; }
  void SetCurRoadName(std::string n) { curRoadName = std::move(n); }
  // Nitro gauge 0..1 and its length in seconds.
  float NirVelue() const { return nirVelue; }
  float NirTime() const { return nirTime; }
  TaxiEngine* Engine() const { return engine.get(); }
  // Why the last player action (ChangeLine, Drift, CancelDrift, TurnBack, SpeedUp) did nothing;
  // null when it was taken.
  const char* LastRefusal() const { return refusal_; }

  void OnDestroy() override;

  static void Reflect(Reflector<PlayerDrive>& r);

 private:
  friend class TripChain;
  friend class TripScore;
  void Report(const TripOutcome& o) const {
    if (onOutcome) onOutcome(o);
  }
  void Send(Constant::MsgType type, const std::string& text);
  void Refuse(const char* why) { refusal_ = why; }
  // The refusal for an action the taxi's state does not allow.
  const char* StateRefusal() const;
  // The road data cannot be driven: the taxi stays where it is, braked.
  void HoldForBadData(const std::string& problem);
  GameObject* Marker(const char* field, bool isStart);
  void PickStartLane();
  // The taxi, inside a crossing, has passed its middle in the way it travels.
  bool PastCrossingMiddle() const;
  // The crossing the taxi is in is the one its road record came through (the road end is
  // behind it), not the one its road leads into.
  bool ThroughTheRoadEnd() const;

  Ref<TaxiEngine> engine;
  Transform* m_transform = nullptr;
  Ref<PlayerSounds> m_playerSounds;
  Ref<PlayerListen> listener;
  Ref<PlayerPerson> m_playerPerson;
  float nirVelue = 0;
  float nirTime = 2;
  float nirParm = 1.3f;
  int32_t posOffset = 3;
  float carHitDistance = 15;
  float speedHitNpcFly = 35;
  Ref<PlayerPassenger> m_passenger;
  Ref<PassengerManager> passengerManager;
  bool isSuccess = false;
  float fDistance = 0;
  Ref<PlayerCamera> playerCamera;
  std::string curRoadName;
  Ref<TrafficManager> trafficManager;
  Ref<GameObject> startMarker_;  // the start marker of the current trip
  LaneBuilder lanes_;  // the current road's lanes, rebuilt at every road change
  const char* refusal_ = nullptr;
  // The drift lesson's drift turns at the crossing ahead, held or not (see Drift).
  bool lessonTurn_ = false;
  TripChain chain_{*this};
  TripScore score_{*this};
};

}  // namespace fr
