/*
 * Carries a trip from its end to the next passenger or to the stage result. ArriveDestination or
 * TimeOver sets the taxi to Idel, starts slow motion and schedules PlayStopEffect, which restores
 * normal time and then schedules either ReBoostCamera and ReBoost for another trip or
 * DealGameOver. The steps are chained by name through the controller's Invoke, and the trip state
 * they share (passenger number, success, taxi state) lives in the controller, d_. Two flags kept
 * here, brakePanel_ and momentSound_, remember what a later step still has to undo.
 */
#include "driving/TripChain.h"

#include "core/ConfigClass.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerCamera.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerEffect.h"
#include "driving/PlayerPassenger.h"
#include "driving/PlayerPerson.h"
#include "driving/TaxiEngine.h"
#include "driving/TaxiModel.h"
#include "driving/TripScore.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "ui/UIManager.h"
#include "world/PassengerManager.h"
#include "world/RoadManager.h"
#include "world/TrafficManager.h"

namespace fr {

namespace {
using MsgType = Constant::MsgType;
using Kind = TripOutcome::Kind;

// These names go into the reported outcomes; the panels themselves are looked up by UIPanelType.
const char* const kBrakePanel = "BRAKE_PANEL";
const char* const kGameOverPanel = "GAME_OVER_PANEL";

// The panel stack of a scene that shows panels; none in a scene without a canvas (a test's
// world, a tool's), where asking for one would make a manager with nothing to show.
UIManager* SceneUi() { return GameObject::Find("Canvas") ? UIManager::GetInstance() : nullptr; }

// Fills in the two fields common to all reports; callers set name, value, shown and the rest where
// they apply.
TripOutcome Outcome(Kind kind, int32_t guest) {
  TripOutcome o;
  o.kind = kind;
  o.guest = guest;
  return o;
}
}  // namespace

// A missing stage, text that is not a number and a count below 1 all fall back to one passenger,
// so the stage can still end: with 1, the first arrival is also the last.
int32_t TripChain::GuestCount(const ConfigStage* stage) {
  int32_t n = 0;
  if (!stage || !ConfigClass::TryParseInt32(ConfigClass::Text(stage->guest_num), n) || n < 1) {
    Log::Error("TripChain: stage " + (stage ? ConfigClass::Text(stage->id) : std::string("(none)")) +
               ": guest_num \"" + (stage ? ConfigClass::Text(stage->guest_num) : std::string()) +
               "\" is not a passenger count; the stage has one passenger");
    return 1;
  }
  return n;
}

void TripChain::SetTimeScale(float timeScale) {
  Time::SetTimeScale(timeScale);
  // The physics step shrinks with the time scale, so the number of steps per real second stays the
  // same: at 0.2 a step covers 0.004 s of game time, still 50 steps a real second. Changing one
  // without the other would make slow motion jerky.
  Time::SetFixedDeltaTime(0.02f * timeScale);
  TripOutcome o = Outcome(Kind::TimeScale, d_.curGuestNum);
  o.value = timeScale;
  d_.Report(o);
}

void TripChain::ArriveDestination() {
  if (d_.taxiState == Constant::TaxiState::Idel) return;  // this trip has ended already
  // PlayStopEffect reads this later to choose between the next trip and the end of the stage.
  d_.isSuccess = true;
  d_.taxiState = Constant::TaxiState::Idel;
  d_.Report(Outcome(Kind::Arrive, d_.curGuestNum));
  TripOutcome push = Outcome(Kind::PanelPush, d_.curGuestNum);
  push.name = kBrakePanel;
  push.shown = ShowPanel(UIPanelType::BRAKE_PANEL, false);
  d_.Report(push);
  // Set even when the panel could not be shown, so that the push reported above still gets its
  // matching PanelBack report.
  brakePanel_ = true;
  SetTimeScale(0.2f);
  SoundManager::Get().PlayClip(Constant::ad_moment, true, 1.0f);
  momentSound_ = true;
  if (PlayerEffect* fx = d_.pe.get()) fx->PlaySmoke(true);
  TaxiEngine* e = d_.engine.get();
  // The delay counts in game time, which already runs at 0.2 here: 0.4 s lasts about 2 real
  // seconds.
  d_.Invoke("PlayStopEffect", e ? e->brakdTime : 0.4f);
  d_.Send(MsgType::ShowDistance, "0");
}

// Shares the Idel guard with ArriveDestination, so whichever comes first decides the trip and the
// other does nothing. No brake panel is pushed on this path.
void TripChain::TimeOver() {
  if (d_.taxiState == Constant::TaxiState::Idel) return;
  d_.taxiState = Constant::TaxiState::Idel;
  d_.isSuccess = false;
  d_.Report(Outcome(Kind::TimeOver, d_.curGuestNum));
  if (PlayerPerson* driver = d_.m_playerPerson.get()) driver->Fail();
  if (!GlobalStaticData::IsCrysh()) {
    if (PlayerPassenger* p = d_.m_passenger.get()) p->Fail();
  }
  if (PlayerCamera* cam = d_.playerCamera.get()) cam->Fail();
  SoundManager::Get().PlayClip(Constant::ad_moment, true, 1.0f);
  momentSound_ = true;
  // Scheduled before the slow motion starts: 1 s of game time at half speed.
  d_.Invoke("PlayStopEffect", 1.0f);
  SetTimeScale(0.5f);
  if (PlayerEffect* fx = d_.pe.get()) fx->PlaySmoke(true);
  d_.Send(MsgType::ShowDistance, "0");
}

// Passenger numbers count from 0, and the first passenger has no entry in these marker lists, so
// passenger k uses entry k - 1: number 1, the second passenger, needs startObjs[0] and endObjs[0].
// The guest >= 1 test must stay ahead of the indexing, since 0 - 1 would wrap around in size_t.
bool TripChain::HasTripMarkers(int32_t guest) const {
  TrafficManager* tm = d_.trafficManager.get();
  const size_t k = static_cast<size_t>(guest);
  const bool ok = tm && guest >= 1 && k <= tm->startObjs.size() && k <= tm->endObjs.size() && tm->startObjs[k - 1] &&
                  tm->endObjs[k - 1];
  if (!ok) {
    const auto& cfg = GlobalStaticData::curStageConfig;
    Log::Error("TripChain: stage " + (cfg ? ConfigClass::Text(cfg->id) : std::string("?")) + ": passenger " +
               std::to_string(guest + 1) + " has no start or destination marker " + std::to_string(guest) +
               " (the map has " + std::to_string(tm ? tm->startObjs.size() : 0) + " and " +
               std::to_string(tm ? tm->endObjs.size() : 0) + "); the stage ends with this trip");
  }
  return ok;
}

// Returns true when the requested panel is on top after the push; false covers a scene without a
// canvas and a panel without a template, and callers carry on either way.
bool TripChain::ShowPanel(UIPanelType type, bool replace) {
  UIManager* ui = SceneUi();
  if (!ui) return false;
  const std::string path = ui->PathOf(type);
  if (path.empty() || !Resources::Locate(UIManager::kPanelFolder + path, ".json")) {
    // Not an error of the run: the trip goes on the same without the screen.
    Log::Warning("TripChain: " + std::string(UIPanelTypeName(type)) + " has no template (\"" + path +
                 "\"); the panel is not shown");
    return false;
  }
  // The plain push keeps what is under it (the HUD stays beneath the brake panel); the
  // two-argument form with false would clear the whole stack first.
  if (replace) {
    ui->PushPanel(type, true);
  } else {
    ui->PushPanel(type);
  }
  return ui->IsCurrentPanel(type);
}

// The flag makes this safe to call twice: PlayStopEffect closes the panel before the next trip,
// and the call in ReBoost then finds nothing to do.
void TripChain::BackFromBrakePanel() {
  if (!brakePanel_) return;
  brakePanel_ = false;
  TripOutcome back = Outcome(Kind::PanelBack, d_.curGuestNum);
  back.name = kBrakePanel;
  // Only off the brake panel itself: a panel the player opened over it (pause) stays.
  if (UIManager* ui = SceneUi(); ui && ui->IsCurrentPanel(UIPanelType::BRAKE_PANEL)) back.shown = ui->BackToLastPanel();
  d_.Report(back);
}

void TripChain::PlayStopEffect() {
  // Normal time comes back first, so the delays scheduled below run at full speed.
  SetTimeScale(1.0f);
  SoundManager::Get().StopClip(Constant::ad_moment);
  momentSound_ = false;
  const bool crush = GlobalStaticData::IsCrysh();
  if (d_.isSuccess) {
    if (PlayerEffect* fx = d_.pe.get()) fx->ControlLoopEffect(true, Constant::eff_stop);
    GlobalStaticData::curStateInfo.rank = 1;
    d_.Send(MsgType::StopTiming, std::string());
    if (PlayerPerson* driver = d_.m_playerPerson.get()) driver->Success();
    if (!crush) {
      if (PlayerPassenger* p = d_.m_passenger.get()) {
        p->Success();
        p->GetOffCar(1.0f);
      }
      if (PlayerPerson* driver = d_.m_playerPerson.get()) driver->Byebye(1.5f);
      if (RoadManager* rm = d_.roadManager.get()) {
        if (GameObject* end = rm->goEnd.get()) end->SetActive(false);
      }
    }
    const int32_t guests = GuestCount(GlobalStaticData::curStageConfig ? &*GlobalStaticData::curStageConfig : nullptr);
    // With 3 passengers, numbers 0 and 1 pass the count test (less than 2) and number 2 ends the
    // stage. The markers are checked second, so the last passenger does not log a missing-marker
    // error.
    if (d_.curGuestNum < guests - 1 && HasTripMarkers(d_.curGuestNum + 1)) {
      BackFromBrakePanel();
      d_.Invoke("ReBoost", 2.5f);
      // The camera and model recover at 0.8 s, ahead of ReBoost at 2.5 s, although it is scheduled
      // second.
      d_.Invoke("ReBoostCamera", 0.8f);
      return;
    }
  }
  // Reached after a timeout, after the last passenger, or when the next trip has no markers; in
  // that last case the stage still counts as a success, because isSuccess is true.
  d_.score_.DealCrazyStop();
  if (PlayerEffect* fx = d_.pe.get()) fx->PlaySmoke(false);
  // Must be stored before DealGameOver runs, which reads the result from the run's state and not
  // from the controller.
  GlobalStaticData::curStateInfo.bSuccess = d_.isSuccess;
  if (TrafficManager* tm = d_.trafficManager.get()) tm->ClearTrafficInfo();
  d_.Invoke("DealGameOver", 1.0f);
}

void TripChain::ReBoostCamera() {
  if (TaxiModel* model = d_.taxiModel.get()) model->ModelBoost();
  if (PlayerCamera* cam = d_.playerCamera.get()) cam->TaxiReBoost();
  if (PlayerEffect* fx = d_.pe.get()) fx->ControlLoopEffect(false, Constant::eff_stop);
}

void TripChain::ReBoost() {
  // Raised before anything else, so the reports, the texts and the markers below all belong to the
  // new passenger.
  d_.curGuestNum += 1;
  if (PlayerPassenger* p = d_.m_passenger.get()) Destroy(p->gameObject());
  // Cleared at once, so that without a passenger manager the field stays empty and no later step
  // reaches the destroyed passenger.
  d_.m_passenger = nullptr;
  BackFromBrakePanel();

  // Leaving Idel re-arms the guards in ArriveDestination and TimeOver for the new trip.
  d_.taxiState = Constant::TaxiState::Wait;
  if (PassengerManager* pm = d_.passengerManager.get()) d_.m_passenger = pm->CreatePassenger(Random::Range(0, 2));
  if (PlayerPassenger* p = d_.m_passenger.get()) p->JumpCar(0.1f);
  d_.Invoke("Boost", 2.5f);
  d_.Report(Outcome(Kind::ReBoost, d_.curGuestNum));

  const auto& cfg = GlobalStaticData::curStageConfig;
  // Without a stage configuration the boost is already scheduled and the taxi drives on, but no
  // time is added and no new target is set.
  if (!cfg) return;
  std::string road, name, pic;
  // The added time belongs to the passenger just delivered and the goal to the one just boarded:
  // number 1 takes guest1_addtime with guest2's goal. Other numbers add no time, fall back to
  // guest1's goal and leave the road id empty.
  if (d_.curGuestNum == 1) {
    d_.Send(MsgType::AddTiming, ConfigClass::Text(cfg->guest1_addtime));
    road = ConfigClass::Text(cfg->guest2_goal_roadid);
    name = ConfigClass::Text(cfg->guest2_goal_name);
    pic = ConfigClass::Text(cfg->guest2_goal_pic);
  } else if (d_.curGuestNum == 2) {
    d_.Send(MsgType::AddTiming, ConfigClass::Text(cfg->guest2_addtime));
    road = ConfigClass::Text(cfg->guest3_goal_roadid);
    name = ConfigClass::Text(cfg->guest3_goal_name);
    pic = ConfigClass::Text(cfg->guest3_goal_pic);
  } else {
    name = ConfigClass::Text(cfg->guest1_goal_name);
    pic = ConfigClass::Text(cfg->guest1_goal_pic);
  }
  // The next trip starts where the taxi stopped; the markers only aim the arrows and the route.
  if (TrafficManager* tm = d_.trafficManager.get()) {
    GameObject* start = tm->GetCurStartOrEndObj(d_.curGuestNum, true);
    GameObject* end = tm->GetCurStartOrEndObj(d_.curGuestNum, false);
    if (RoadManager* rm = d_.roadManager.get()) {
      rm->goStart = start;
      rm->goEnd = end;
      rm->RefreshCrossArrow(start, end, road);
    }
  }
  d_.Send(MsgType::SetTarget, pic + "&" + name);
}

void TripChain::DealGameOver() {
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  TripOutcome over = Outcome(Kind::GameOver, d_.curGuestNum);
  over.name = kGameOverPanel;
  over.success = run.bSuccess;
  over.replace = true;
  // Dropped without a PanelBack report, since the game-over panel is pushed with replace set.
  brakePanel_ = false;
  over.shown = ShowPanel(UIPanelType::GAME_OVER_PANEL, true);
  // Read after the push: the game-over screen ranks the run as it opens.
  over.rank = run.rank;
  d_.Report(over);

  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  using Q = Constant::QuestGoType;
  using H = Constant::HitFlyCarType;
  profile.TriggerQuest(static_cast<int32_t>(Q::FinishStage), GlobalStaticData::stageLevel, 1);
  profile.TriggerQuest(static_cast<int32_t>(Q::HitFlyCar), static_cast<int32_t>(H::BigCar), run.hitBigCarFlyTimes);
  profile.TriggerQuest(static_cast<int32_t>(Q::HitFlyCar), static_cast<int32_t>(H::SmallCar), run.hitSmallCarFlyTimes);
  const auto& cfg = GlobalStaticData::curStageConfig;
  // A failed run leaves the stage's stored progress as it was.
  if (run.bSuccess && cfg) profile.StageProc().Set(ConfigClass::Text(cfg->id), 1);
  // The whole profile: the won stage and the quests are kept apart from the account's keys, and
  // a phone app killed from the task list never gets to save them at quit.
  profile.Save();
}

// The flag limits this to a clip started here and not yet stopped, so a call after PlayStopEffect,
// or a second one, leaves the sound manager alone.
void TripChain::StopSounds() {
  if (momentSound_) SoundManager::Get().StopClip(Constant::ad_moment);
  momentSound_ = false;
}

}  // namespace fr
