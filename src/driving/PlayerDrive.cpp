#include "driving/PlayerDrive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ConfigClass.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/LaneBuilder.h"
#include "driving/PlayerCamera.h"
#include "driving/PlayerEffect.h"
#include "driving/PlayerInput.h"
#include "driving/PlayerListen.h"
#include "driving/PlayerPassenger.h"
#include "driving/PlayerPerson.h"
#include "driving/PlayerSounds.h"
#include "driving/TaxiEngine.h"
#include "driving/TaxiModel.h"
#include "driving/WheelManager.h"
#include "flow/GuideManager.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Renderer.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/spline/Shape.h"
#include "world/PassengerManager.h"
#include "world/RoadManager.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"
#include "world/Utils.h"

namespace fr {

using MsgType = Constant::MsgType;

void PlayerDrive::Reflect(Reflector<PlayerDrive>& r) {
  r.Field("roadManager", &PlayerDrive::roadManager)
      .Field("lastCurve", &PlayerDrive::lastCurve)
      .Field("lineTotal", &PlayerDrive::lineTotal)
      .Field("isDrift", &PlayerDrive::isDrift)
      .Field("isInputDrift", &PlayerDrive::isInputDrift)
      .Field("isDraftingLeft", &PlayerDrive::isDraftingLeft)
      .Field("taxiState", &PlayerDrive::taxiState)
      .Field("isChangeLeft", &PlayerDrive::isChangeLeft)
      .Field("taxiModel", &PlayerDrive::taxiModel)
      .Field("bIsInNpcCarRay", &PlayerDrive::bIsInNpcCarRay)
      .Field("bIsInNpcBigCarRay", &PlayerDrive::bIsInNpcBigCarRay)
      .Field("carHitChangeLineDis", &PlayerDrive::carHitChangeLineDis)
      .Ignore({"testIndex", "roadWith", "bIsInGrounpRay"})
      .Field("m_cryshPassengers", &PlayerDrive::m_cryshPassengers)
      .Field("ps", &PlayerDrive::ps)
      .Field("pe", &PlayerDrive::pe)
      .Field("wheelManager", &PlayerDrive::wheelManager)
      .Field("curGuestNum", &PlayerDrive::curGuestNum)
      .Method("CameraWait", &PlayerDrive::CameraWait)
      .Method("InitStartPosition", &PlayerDrive::InitStartPosition)
      .Method("CrossTriggerDraft", &PlayerDrive::CrossTriggerDraft)
      .Method("CrossEnd", &PlayerDrive::CrossEnd)
      .Method("SetTaxiState", &PlayerDrive::SetTaxiState)
      .Method("Boost", &PlayerDrive::Boost)
      .Method("ShowArrow", &PlayerDrive::ShowArrow)
      .Method("BoostComplete", &PlayerDrive::BoostComplete)
      .Method("SpeedUp", &PlayerDrive::SpeedUp)
      .Method("SpeedUpComplete", &PlayerDrive::SpeedUpComplete)
      .Method("FillNitroGauge", &PlayerDrive::FillNitroGauge)
      .Method("StopSpeedUpEffect", &PlayerDrive::StopSpeedUpEffect)
      .Method("ChangeLine", &PlayerDrive::ChangeLine)
      .Method("ReverseChangeLine", &PlayerDrive::ReverseChangeLine)
      .Method("ChangeLineComplete", &PlayerDrive::ChangeLineComplete)
      .Method("Drift", &PlayerDrive::Drift)
      .Method("CancelDrift", &PlayerDrive::CancelDrift)
      .Method("DriftComplate", &PlayerDrive::DriftComplate)
      .Method("TurnBack", &PlayerDrive::TurnBack)
      .Method("ObjTurnBack", &PlayerDrive::ObjTurnBack)
      .Method("TurnBackComplete", &PlayerDrive::TurnBackComplete)
      .Method("TurnBackCompleteState", &PlayerDrive::TurnBackCompleteState)
      .Method("SetTimeScale", &PlayerDrive::SetTimeScale)
      .Method("ArriveDestination", &PlayerDrive::ArriveDestination)
      .Method("TimeOver", &PlayerDrive::TimeOver)
      .Method("PlayStopEffect", &PlayerDrive::PlayStopEffect)
      .Method("ReBoost", &PlayerDrive::ReBoost)
      .Method("ReBoostCamera", &PlayerDrive::ReBoostCamera)
      .Method("DealGameOver", &PlayerDrive::DealGameOver)
      .Method("DealCrazyThrough", &PlayerDrive::DealCrazyThrough)
      .Method("DealCrazyPick", &PlayerDrive::DealCrazyPick)
      .Method("DealCrazyCrash", &PlayerDrive::DealCrazyCrash)
      .Method("DealCrazyStop", &PlayerDrive::DealCrazyStop)
      .Method("PlayHiEffect", &PlayerDrive::PlayHiEffect)
      .Method("PlayDriftEffect", &PlayerDrive::PlayDriftEffect);
}

FR_REGISTER(PlayerDrive, Behaviour);

namespace {

template <class T>
T* FindOn(const char* objectName) {
  GameObject* go = GameObject::Find(objectName);
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* GetOrAdd(GameObject* go) {
  if (T* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

std::string Fixed(float v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

// The shortest general form, as the game's number texts are written (0.35, 1).
std::string General(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

bool Excluded(Constant::TaxiState s) {
  using S = Constant::TaxiState;
  return s == S::Idel || s == S::Boost || s == S::Wait;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void PlayerDrive::Awake() {
  GameObject* go = gameObject();
  m_transform = transform();
  m_playerSounds = GetComponent<PlayerSounds>();
  listener = GetComponent<PlayerListen>();
  roadManager = FindOn<RoadManager>("Road Network");
  m_playerPerson = FindOn<PlayerPerson>("Driver");
  taxiModel = FindOn<TaxiModel>("TaxiModel");
  passengerManager = FindOn<PassengerManager>("Passenger");
  trafficManager = FindOn<TrafficManager>("Traffic");
  engine = GetOrAdd<TaxiEngine>(go);
  if (!listener) listener = go->AddComponent<PlayerListen>();
  GetOrAdd<PlayerInput>(go);
  if (!m_playerSounds) ps = go->AddComponent<PlayerSounds>();
  if (!ps) ps = m_playerSounds;
  if (!pe) pe = GetOrAdd<PlayerEffect>(go);
  playerCamera = FindOn<PlayerCamera>("PlayerCamera");
  meshHeight = FindOn<SampleMeshHeight>("Terrain");
}

void PlayerDrive::Start() {
  Time::SetTargetFrameRate(50);
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  nirTime = GlobalStaticData::IsGuide() ? 5.0f : profile.GetNirTime();
  if (TaxiEngine* e = engine.get()) {
    e->delay = AccelSmoothingTime(profile.GetAccel());
    e->maxSpeed = profile.GetMaxspeed();
  }
  InitStartPosition();
}

float PlayerDrive::AccelSmoothingTime(float accel) {
  // The tables give acceleration as a rating that grows with the car and its level (the car
  // screen's bar is accel / 10), but the engine needs the smoothing time of its driving force,
  // where more is slower. Time and rating are inversely proportional, pinned so that the first
  // cab new (accel 3) keeps its 3 s: every upgrade then gets off the line quicker.
  constexpr float kTimeTimesAccel = 9.0f;
  constexpr float kWithoutRating = 5.0f;  // the engine's own value
  return accel > 0.0f && std::isfinite(accel) ? kTimeTimesAccel / accel : kWithoutRating;
}

void PlayerDrive::Update() {
  if (GlobalStaticData::isPause) return;
  TaxiEngine* e = engine.get();
  const float dt = Time::deltaTime();

  // The developers' shake key.
  if (Input::GetKeyUp(KeyCode::Space)) {
    if (PlayerCamera* cam = playerCamera.get()) cam->Shake();
  }

  // Look ahead for traffic: any car within reach, and a big car within the lane-change reach.
  // One sweep over the car layer (every car collider is a trigger there) serves both: the
  // nearest car it meets answers each question by its distance. The ground is on a layer of its
  // own, so the ball never grinds along the terrain mesh.
  const Vector3 pos = m_transform->position();
  const Vector3 fwd = m_transform->forward();
  RaycastHit hit;
  bIsInNpcCarRay = false;
  bIsInNpcBigCarRay = false;
  const float reach = std::max(carHitDistance, carHitChangeLineDis);
  if (Physics::SphereCast(pos, 3.0f, fwd, reach, hit, 1 << Constant::trafficCarLayer, true) && hit.transform()) {
    const GameObject* other = hit.transform()->gameObject();
    bIsInNpcCarRay = hit.distance <= carHitDistance && Utils::IsGameObjectCar(other->tag(), other->name());
    bIsInNpcBigCarRay = hit.distance <= carHitChangeLineDis && Utils::IsGameObjectBigCar(other->tag(), other->name());
  }

  if (taxiState == TaxiState::TurnBack) {
    // About the taxi's own vertical axis, through the body so the next physics step keeps it.
    if (Rigidbody* body = e ? e->Body() : nullptr) {
      body->SetRotation(body->rotation() * Quaternion::Euler(0.0f, 0.1f, 0.0f));
    } else {
      m_transform->Rotate(Vector3::up(), 0.1f, Space::Self);
    }
  }

  // Nitro gauge: drains over nirTime while nitro runs, else refills in 10 s.
  if (e && e->IsSpeedUp()) {
    nirVelue -= nirTime > 0.0f ? dt / nirTime : 1.0f;
    if (nirVelue <= 0.0f) {
      nirVelue = 0;
      SpeedUpComplete();
    }
  } else if (nirVelue < 1.0f) {
    nirVelue += dt / 10.0f;
    if (nirVelue >= 1.0f) nirVelue = 1;
  }
  if (uiSpeedDEl.HasSubscribers()) Send(MsgType::NirTime, General(nirVelue));
}

void PlayerDrive::Send(MsgType type, const std::string& text) { uiSpeedDEl.Send(type, text); }

const char* PlayerDrive::StateRefusal() const {
  switch (taxiState) {
    case TaxiState::Idel: return "the taxi is stopped";
    case TaxiState::Boost: return "the taxi is boosting off";
    case TaxiState::Wait: return "the taxi is waiting at the start";
    case TaxiState::Draft: return "drifting";
    case TaxiState::TurnBack: return "turning back";
    case TaxiState::CrossRoadTurn: return "inside a crossing";
    default: return "not while driving on";
  }
}

void PlayerDrive::HoldForBadData(const std::string& problem) {
  Log::Error("PlayerDrive: " + problem + "; the taxi waits where it is");
  taxiState = TaxiState::Wait;
  // Stop now: in Wait the engine no longer holds the taxi on a lane, and there is none to go to.
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
}

// ---- Stage start ----------------------------------------------------------------------------

GameObject* PlayerDrive::Marker(const char* field, bool isStart) {
  const auto& cfg = GlobalStaticData::curStageConfig;
  if (!cfg) return nullptr;
  const ConfigString& text = isStart ? cfg->guest1_start : cfg->guest1_goal;
  int32_t n = 0;
  if (!ConfigClass::TryParseInt32(ConfigClass::Text(text), n)) {
    Log::Error(std::string("PlayerDrive: stage field ") + field + " \"" + ConfigClass::Text(text) +
               "\" is not a whole number");
    return nullptr;
  }
  TrafficManager* tm = trafficManager.get();
  if (!tm) {
    Log::Error("PlayerDrive: no traffic manager on \"Traffic\" to give the trip markers");
    return nullptr;
  }
  return tm->GetCurStartOrEndObj(n, isStart);
}

void PlayerDrive::InitStartPosition() {
  // A run left in slow motion (paused and quit during an arrival) must not slow this one.
  SetTimeScale(1.0f);
  Rigidbody* body = GetComponent<Rigidbody>();
  if (body) body->SetUseGravity(true);
  const auto& cfg = GlobalStaticData::curStageConfig;
  if (!cfg) {
    HoldForBadData("no stage is selected");
    return;
  }
  GameObject* start = Marker("guest1_start", true);
  if (!start) {
    HoldForBadData("the start marker of the stage is missing");
    return;
  }
  startMarker_ = start;
  const Vector3 s = start->transform()->position();
  const float ground = meshHeight ? meshHeight->SampleHeight(s) : s.y;
  // Through the body, so that the engine, which reads the body, sees the taxi there at once.
  const Vector3 placed{s.x, ground + 3.0f, s.z};
  if (body) {
    body->SetPosition(placed);
  } else {
    m_transform->SetPosition(placed);
  }
  taxiState = TaxiState::Wait;
  if (PlayerCamera* cam = playerCamera.get()) cam->ShowWaitView();

  if (GlobalStaticData::IsCrysh()) {
    Invoke("Boost", 1.0f);
    for (auto& p : m_cryshPassengers) {
      if (PlayerPassenger* pp = p.get()) pp->JumpCar(0.1f);
    }
    return;
  }
  for (auto& p : m_cryshPassengers) {
    if (PlayerPassenger* pp = p.get()) pp->gameObject()->SetActive(false);
  }
  GameObject* goal = Marker("guest1_goal", false);
  if (!goal) {
    HoldForBadData("the destination marker of the stage is missing");
    return;
  }
  if (RoadManager* rm = roadManager.get()) rm->RefreshCrossArrow(start, goal, ConfigClass::Text(cfg->guest1_goal_roadid));
  if (PlayerPerson* driver = m_playerPerson.get()) driver->Waiting();
  Invoke("CameraWait", 0.2f);
  if (PassengerManager* pm = passengerManager.get()) m_passenger = pm->CreatePassenger(Random::Range(0, 2));
  if (PlayerPerson* driver = m_playerPerson.get()) driver->Pickup(1.5f);
  if (PlayerPassenger* pp = m_passenger.get()) pp->JumpCar(2.8f);
  Invoke("Boost", 5.0f);
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(false);
}

void PlayerDrive::CameraWait() {
  if (PlayerCamera* cam = playerCamera.get()) cam->TaxiWait();
}

// ---- Roads and lanes ------------------------------------------------------------------------

Vector3 PlayerDrive::GetTargetPoint(const RoadInfo& info, int32_t index, int32_t line) const {
  return LaneBuilder::LanePoint(info.theRoad.get(), index, line, lineTotal);
}

void PlayerDrive::RefreshRoadInfo(bool isTurn, bool reset) {
  RoadManager* rm = roadManager.get();
  TaxiEngine* e = engine.get();
  if (!rm || !e) {
    HoldForBadData("no road manager on \"Road Network\"");
    return;
  }
  if (isTurn && !reset) {
    const bool turn = isInputDrift || lessonTurn_;
    lessonTurn_ = false;
    rm->TaxiGoEndRoad(turn, isDraftingLeft, m_transform);
  }
  if (reset) {
    rm->ResetNextRoadInfo(isInputDrift, isDraftingLeft, lastRoadInfo.theRoad.get());
  } else {
    lastRoadInfo = roadInfo;
  }
  lastCurve = e->curve;
  roadInfo = rm->GetTheRoadInfo();

  const Road* road = roadInfo.theRoad.get();
  if (!road) {
    HoldForBadData(isTurn ? "no road leads on from the crossing ahead" : "the stage's start road is not in the road network");
    return;
  }
  if (isTurn) {
    // The road manager stays on the road it has when the road ends without a crossing, and takes
    // the road it came by again when the crossing's arm leads nowhere; either way the map has no
    // way on, so the taxi stops rather than drive off the road or turn about.
    const Crossing* cross = roadInfo.theCross.get();
    if (!cross) {
      HoldForBadData("road \"" + road->roadName() + "\" ends without a crossing");
      return;
    }
    int arms = 0;
    for (const CrossingArm& arm : cross->arms) arms += arm.road.get() == road ? 1 : 0;
    if (road == lastRoadInfo.theRoad.get() && arms < 2) {
      HoldForBadData("no road leads on from the crossing ahead");
      return;
    }
  }
  const int32_t m = road->pointCount();
  if (m < 1 || road->leftPoints.size() != road->centerPoints.size() ||
      road->rightPoints.size() != road->centerPoints.size()) {
    HoldForBadData("road \"" + road->roadName() + "\" has no usable points");
    return;
  }
  if (roadInfo.isCanDraft && isTurn) isDrift = true;

  lineTotal = LaneBuilder::LaneCount(road->roadWidth);
  const int32_t lanes = std::min<int32_t>(static_cast<int32_t>(e->pathArr.size()), 4);
  if (lineTotal < 1 || lineTotal > lanes) {
    Log::Error("PlayerDrive: road \"" + road->roadName() + "\" would have " + std::to_string(lineTotal) +
               " lanes; using " + std::to_string(std::clamp(lineTotal, 1, lanes)));
    lineTotal = std::clamp(lineTotal, 1, std::max(lanes, 1));
  }
  posOffset = 3;

  // After a straight passage each lane starts with a run from the old lane's exit.
  const bool leadIn = isTurn && !roadInfo.isCanDraft && lastRoadInfo.theRoad && lastRoadInfo.theRoad->pointCount() > 0;
  lanes_.Build(roadInfo, leadIn ? &lastRoadInfo : nullptr, lineTotal, posOffset);
  e->SetRoadLanes(lanes_, roadInfo.isReverse);
  rm->m_isReverse = roadInfo.isReverse;
  if (isTurn) return;
  PickStartLane();
}

void PlayerDrive::PickStartLane() {
  TaxiEngine* e = engine.get();
  e->StartOnLane(0, false);
  GameObject* start = startMarker_.get();
  if (!start) start = Marker("guest1_start", true);
  if (!start) return;
  const LaneBuilder::Start s = LaneBuilder::StartLane(*roadInfo.theRoad, start->transform()->position(), lineTotal);
  e->StartOnLane(s.lane, s.reverse);
  if (s.reverse) {
    roadInfo.isReverse = true;
    if (RoadManager* rm = roadManager.get()) rm->m_isReverse = true;
  }
}

void PlayerDrive::JudgeArrow(bool /*isReverse*/, float /*curAlpha*/, const Vector3& /*nextRoadAngle*/) {
  if (GlobalStaticData::IsCrysh()) return;
  const Road* road = roadInfo.theRoad.get();
  if (!road || !road->StartConnection() || !road->EndConnection()) return;
  if (taxiState == TaxiState::Boost) return;
  RoadManager* rm = roadManager.get();
  if (!rm) return;
  if (uiSpeedDEl.HasSubscribers() && rm->goEnd) {
    const float d = Vector3::Distance(m_transform->position(), rm->goEnd->transform()->position());
    const bool away = fDistance < d;
    fDistance = d;
    Send(MsgType::SetDistance, Fixed(d, 2) + (away ? "&1" : "&0"));
    TaxiEngine* e = engine.get();
    // Not while flying or under nitro: the lesson pauses the game, and then the turn-back it
    // asks for would be refused for good.
    if (away && !isDrift && !isInputDrift && e && e->drifAngle == 0.0f && e->changeLineInfo.next_kn == -1 &&
        !IsFly() && !e->IsSpeedUp() &&
        PlayerPersistentData::Instance().GuideTurnBack() <= 0 && taxiState == TaxiState::Moving &&
        !GlobalStaticData::IsGuide()) {
      GuideManager::Instance()->TriggerGuideStartForSpecial(Constant::GuideStepSpecial::guide_turnBack1);
    }
  }
  rm->RefreshArrow(m_transform);
}

void PlayerDrive::ShowSpeed(float speed) {
  if (!uiSpeedDEl.HasSubscribers()) return;
  Send(MsgType::Speed, std::to_string(static_cast<int64_t>(std::floor(speed))));
}

void PlayerDrive::CrossTriggerDraft() {
  if (!Excluded(taxiState)) taxiState = TaxiState::CrossRoadTurn;
}

void PlayerDrive::CrossEnd() {
  if (Excluded(taxiState)) return;
  isDrift = false;
  taxiState = TaxiState::Moving;
  curRoadName.clear();
}

void PlayerDrive::SetTaxiState(TaxiState state) {
  if (state == TaxiState::Wait || taxiState != TaxiState::Idel) taxiState = state;
}

bool PlayerDrive::IsWheelInGround() const {
  const TaxiEngine* e = engine.get();
  if (!e) return false;
  for (const WheelCollider* w : {e->leftWheel.get(), e->rightWheel.get(), e->leftBackWheel.get(), e->rightBackWheel.get()}) {
    if (w && w->isGrounded()) return true;
  }
  return false;
}

bool PlayerDrive::MostLeftRoad() const {
  const TaxiEngine* e = engine.get();
  return e && e->curve == (e->isReverse ? lineTotal - 1 : 0);
}

bool PlayerDrive::MostRightRoad() const {
  const TaxiEngine* e = engine.get();
  return e && e->curve == (e->isReverse ? 0 : lineTotal - 1);
}

bool PlayerDrive::IsChangeLine() const {
  const TaxiEngine* e = engine.get();
  return e && e->changeLineInfo.next_kn >= 0;
}

bool PlayerDrive::IsFly() const {
  const TaxiEngine* e = engine.get();
  return e && e->IsFly();
}

// ---- Actions --------------------------------------------------------------------------------

void PlayerDrive::Boost() {
  TaxiEngine* e = engine.get();
  if (!e || !e->HasDrivablePath()) {
    Log::Error("PlayerDrive: no lane to drive on; the taxi does not boost off");
    return;
  }
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::Boost;
  if (PlayerCamera* cam = playerCamera.get()) cam->isConnect = true;
  RoadManager* rm = roadManager.get();
  if (uiSpeedDEl.HasSubscribers()) Send(MsgType::Timing, Fixed(rm ? rm->startAndEndDistance : 0.0f, 1) + "m&1");
  if (!GlobalStaticData::IsCrysh()) Invoke("ShowArrow", e->boostTime * 0.5f);
  e->Boost();
  Send(MsgType::SetGo, std::string());
  Invoke("BoostComplete", e->boostTime);
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(true);
  SoundManager::Get().PlayClip(Constant::ad_driving, false, 1.0f);
  if (TrafficManager* tm = trafficManager.get()) tm->LoadTrafficInfo();
}

void PlayerDrive::ShowArrow() {
  if (RoadManager* rm = roadManager.get()) rm->ShowRunArrow();
}

void PlayerDrive::BoostComplete() {
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::Moving;
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(false);
  if (TrafficManager* tm = trafficManager.get()) tm->StartTrafficInfo(m_transform->position());
  Send(MsgType::ShowDistance, GlobalStaticData::IsCrysh() ? "0" : "1");
}

void PlayerDrive::SpeedUp() {
  TaxiEngine* e = engine.get();
  refusal_ = nullptr;
  if (!e) return Refuse("no engine");
  if (nirVelue < 1.0f) return Refuse("the nitro gauge is not full");
  if (isDrift) return Refuse("drifting");
  if (GlobalStaticData::IsGuideOverSpeedUp()) return Refuse("the tutorial does not allow it yet");
  if (e->IsSpeedUp()) return Refuse("nitro already runs");
  Renderer::PlayRadialBlur(1.0f);
  if (PlayerEffect* fx = pe.get()) fx->ControlLoopEffect(true, Constant::eff_speedup);
  PlayHiEffect();
  SoundManager::Get().PlayClip(Random::Range(0, 2) == 0 ? Constant::ad_boost1 : Constant::ad_boost2, false, 1.0f);
  Invoke("StopSpeedUpEffect", nirTime);
  e->SpeedUpStart(nirParm);
  GuideManager::Instance()->TriggerGuideOver(Constant::GuideStep::guide_nitrogen_2);
}

void PlayerDrive::FillNitroGauge() { nirVelue = 1.0f; }

void PlayerDrive::SpeedUpComplete() {
  if (TaxiEngine* e = engine.get()) e->SpeedUpEnd();
}

void PlayerDrive::StopSpeedUpEffect() {
  if (PlayerEffect* fx = pe.get()) fx->ControlLoopEffect(false, Constant::eff_speedup);
}

void PlayerDrive::ChangeLine(bool changeLeft, bool undo) {
  TaxiEngine* e = engine.get();
  refusal_ = nullptr;
  if (!e) return Refuse("no engine");
  // Taking back a lane change is part of the bounce off a big car: nothing refuses it (refused,
  // the taxi would stay on the new lane with the lean never undone).
  if (!undo) {
    if (e->IsHitBounce()) return Refuse("bouncing off a car");
    if (taxiState != TaxiState::Moving && taxiState != TaxiState::CrossRoadTurn) return Refuse(StateRefusal());
    if (isDrift) return Refuse("drifting");
    if (e->changeLineInfo.next_kn >= 0) return Refuse("a lane change is under way");
    if (IsFly()) return Refuse("flying");
    if (GlobalStaticData::IsGuideOverChangeLine(changeLeft)) return Refuse("the tutorial does not allow it yet");
  }
  isChangeLeft = changeLeft;
  lastCurve = e->curve;
  // Left and right in travel direction.
  const int32_t target = e->isReverse ? (changeLeft ? e->curve + 1 : e->curve - 1) : (changeLeft ? e->curve - 1 : e->curve + 1);
  if (target < 0 || target > lineTotal - 1) return Refuse("already in the outermost lane");
  const bool crush = GlobalStaticData::IsCrysh();
  if (PlayerPerson* driver = m_playerPerson.get()) driver->ChangeLine(changeLeft);
  if (!crush) {
    if (PlayerPassenger* pp = m_passenger.get()) pp->TurnLeftOrRight(changeLeft);
  }
  e->ChangeLane(target, bIsInNpcBigCarRay, undo);
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(true);
  // The car ahead of an undo is the one just hit: no bonus for that, nor a lesson learnt.
  if (undo) return;
  if (bIsInNpcCarRay) DealCrazyThrough();
  GuideManager::Instance()->TriggerGuideOver(changeLeft ? Constant::GuideStep::guide_changeLine_1
                                                        : Constant::GuideStep::guide_changeLine_2);
}

void PlayerDrive::ReverseChangeLine() {
  TaxiEngine* e = engine.get();
  if (!e) return;
  e->changeLineInfo.next_kn = -1;
  ChangeLine(!isChangeLeft, true);
}

void PlayerDrive::ChangeLineComplete() {
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(false);
  if (PlayerPerson* driver = m_playerPerson.get()) driver->ChangeLineComplete(isChangeLeft);
  if (!GlobalStaticData::IsCrysh()) {
    if (PlayerPassenger* pp = m_passenger.get()) pp->TurnComplete(isChangeLeft);
  }
}

void PlayerDrive::Drift(bool isDraftLeft) {
  refusal_ = nullptr;
  if (taxiState == TaxiState::Idel || taxiState == TaxiState::Boost || taxiState == TaxiState::Draft ||
      taxiState == TaxiState::Wait) {
    return Refuse(StateRefusal());
  }
  if (GlobalStaticData::IsGuideOverDrift()) {
    ChangeLine(isDraftLeft, false);
    return;
  }
  const bool left = isDraftLeft || GlobalStaticData::IsGuide();
  if (PlayerPerson* driver = m_playerPerson.get()) driver->Drift(left);
  if (!GlobalStaticData::IsCrysh()) {
    if (PlayerPassenger* pp = m_passenger.get()) pp->TurnLeftOrRight(left);
  }
  isDraftingLeft = left;
  isInputDrift = true;
  if (PlayerCamera* cam = playerCamera.get()) cam->InputDrift();
  if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(true);
  SoundManager::Get().PlayClip(Constant::ad_draft, false, 1.0f);
  const bool roadEndPassed = taxiState == TaxiState::CrossRoadTurn && ThroughTheRoadEnd();
  if (roadEndPassed && !PastCrossingMiddle()) {
    // Inside the crossing: choose the exit again by the drift side. Past the crossing's middle
    // the turn is out of reach (its corner lies behind the taxi, which would turn about on the
    // spot), so the taxi keeps its exit and the gesture is a plain drift. Short of the road's
    // end there is nothing to choose again yet (the road record still names the crossing
    // before, or none on the first road): the held drift chooses the exit at the road's end.
    RefreshRoadInfo(true, true);
    if (TaxiEngine* e = engine.get()) {
      // The path the taxi is on leads to the old exit, and the lanes are the new road's now (its
      // travel direction too): left as it was, the taxi went back along it toward where the
      // drift began and then on as if it had passed the crossing ahead of the new road.
      if (roadInfo.isCanDraft) {
        e->ForceTurn();
      } else {
        e->TakeExitFromHere();
      }
    }
  }
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::Draft;
  // The drift lesson comes up just before a crossing and ends (saved) as the drift starts, but
  // the exit is chosen at the road's end by the drift still held there: a finger lifted a moment
  // early took the taxi straight on, off the road of the last lessons, and the tutorial stage
  // ran out of time with its lessons undone. The lesson's drift takes the turn it taught at the
  // road's end ahead (none when that is behind: the exit was chosen above, or is out of reach).
  if (GuideManager::CurrentStep() == static_cast<int32_t>(Constant::GuideStep::guide_drift_2) && !roadEndPassed) {
    lessonTurn_ = true;
  }
  GuideManager::Instance()->TriggerGuideOver(Constant::GuideStep::guide_drift_2);
}

bool PlayerDrive::PastCrossingMiddle() const {
  const Crossing* cross = roadInfo.theCross.get();
  const TaxiEngine* e = engine.get();
  const Rigidbody* body = e ? e->Body() : nullptr;
  if (!cross || !body) return false;
  const Vector3 v = body->velocity();
  const Vector3 travel(v.x, 0.0f, v.z);
  if (travel.magnitude() < 0.5f) return false;
  const Vector3 toMiddle = cross->transform()->position() - body->position();
  return toMiddle.x * travel.x + toMiddle.z * travel.z < 0.0f;
}

bool PlayerDrive::ThroughTheRoadEnd() const {
  const Crossing* passed = roadInfo.theCross.get();
  const Road* road = roadInfo.theRoad.get();
  const TaxiEngine* e = engine.get();
  const Rigidbody* body = e ? e->Body() : nullptr;
  if (!passed || !road || !body) return false;
  const Crossing* ahead = roadInfo.isReverse ? road->StartCrossing() : road->EndCrossing();
  if (!ahead || ahead == passed) return true;
  const Vector3 p = body->position();
  return Vector3::Distance(p, passed->transform()->position()) <= Vector3::Distance(p, ahead->transform()->position());
}

void PlayerDrive::CancelDrift() {
  refusal_ = isInputDrift ? nullptr : "no drift is held";
  if (isInputDrift) {
    if (PlayerPerson* driver = m_playerPerson.get()) driver->DriftComplate(isDraftingLeft);
    if (!GlobalStaticData::IsCrysh()) {
      if (PlayerPassenger* pp = m_passenger.get()) pp->TurnComplete(isDraftingLeft);
    }
    if (isDrift) {
      if (TaxiEngine* e = engine.get()) e->TouchForRefreshDriftLine();
    }
  }
  isInputDrift = false;
  if (PlayerCamera* cam = playerCamera.get()) cam->driftAngle = 0;
}

void PlayerDrive::DriftComplate() {
  TaxiEngine* e = engine.get();
  if (e && e->changeLineInfo.next_kn == -1) {
    if (PlayerEffect* fx = pe.get()) fx->PlaySmoke(false);
    SoundManager::Get().StopClip(Constant::ad_draft);
    PlayHiEffect();
  }
  if (WheelManager* wm = wheelManager.get()) wm->Normal();
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::Moving;
}

void PlayerDrive::TurnBack() {
  TaxiEngine* e = engine.get();
  refusal_ = nullptr;
  if (!e) return Refuse("no engine");
  if (IsFly()) return Refuse("flying");
  if (taxiState != TaxiState::Moving) return Refuse(StateRefusal());
  if (isDrift || isInputDrift || e->drifAngle != 0.0f) return Refuse("drifting");
  if (e->changeLineInfo.next_kn >= 0) return Refuse("a lane change is under way");
  if (e->IsSpeedUp()) return Refuse("nitro runs");
  if (GlobalStaticData::IsGuideOverTurnBack()) return Refuse("the tutorial does not allow it yet");
  if (PlayerCamera* cam = playerCamera.get()) cam->TurnBack();
  taxiState = TaxiState::TurnBack;
  GuideManager::Instance()->TriggerGuideOverForSpecial(Constant::GuideStepSpecial::guide_turnBack2);
}

void PlayerDrive::ObjTurnBack() {
  if (PlayerCamera* cam = playerCamera.get()) cam->TurnBack();
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::TurnBack;
}

void PlayerDrive::TurnBackComplete() {
  TaxiEngine* e = engine.get();
  RoadManager* rm = roadManager.get();
  if (!e || !rm) return;
  e->connected = true;
  e->ReloadLaneAfterTurnBack();
  rm->m_isReverse = !rm->m_isReverse;
  rm->SetCameraArrow(m_transform);
  roadInfo = rm->GetTheRoadInfo();
  e->isReverse = roadInfo.isReverse;
  rm->m_isReverse = roadInfo.isReverse;
  Invoke("TurnBackCompleteState", e->turnBackTime);
}

void PlayerDrive::TurnBackCompleteState() {
  if (taxiState != TaxiState::Idel) taxiState = TaxiState::Moving;
}

void PlayerDrive::SetTimeScale(float timeScale) { chain_.SetTimeScale(timeScale); }

void PlayerDrive::OnDestroy() { chain_.StopSounds(); }

}  // namespace fr
