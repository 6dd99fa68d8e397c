/*
 * Answers lookups and tutorial questions from static state shared across scenes, and passes alerts
 * and analytics to plugged-in handlers. SetCurStageConfig picks a row from the stage table, and
 * the guide checks combine that choice with the tutorial flag and the steps kept in
 * PlayerPersistentData. That profile calls back here while loading, so the car and stage tables
 * must be filled before it loads. Alerts go straight to the handler or wait in a queue until
 * ShowKeptAlerts is called.
 */
#include "core/GlobalStaticData.h"

#include <algorithm>

#include "core/CalendarDay.h"
#include "core/Constant.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(GlobalStaticData, Behaviour);

void GlobalStaticData::Awake() { _instance = this; }

void GlobalStaticData::OnDestroy() {
  // Another instance may have taken the slot since this one awoke, and clearing it unconditionally
  // would lose that newer one.
  if (_instance == this) _instance = nullptr;
}

// A missing level gives null, which PlayerPersistentData::LoadCardData relies on: it asks for
// levels 1, 2, 3 and so on, and stops counting at the first null.
std::shared_ptr<ConfigCar> GlobalStaticData::GetCarStaticData(const std::string& carID, int32_t lv) {
  // The table is keyed id$lv, so the first matching row is normally the one under that key.
  if (const auto* row = dicCars.Get(carID + "$" + std::to_string(lv))) {
    if ((*row)->lv == lv && ConfigClass::Text((*row)->id) == carID) return *row;
  }
  // Catches a row filed under a key that disagrees with its own id and level; the earliest
  // inserted match wins.
  for (const auto& [key, car] : dicCars)
    if (car->lv == lv && ConfigClass::Text(car->id) == carID) return car;
  return nullptr;
}

void GlobalStaticData::SetCurStageConfig(const std::string& index) {
  int32_t level = 0;
  if (!ConfigClass::TryParseInt32(index, level)) {
    Log::Error("SetCurStageConfig: \"" + index + "\" is not a stage id");
    return;
  }
  const auto* stage = dicStages.Get(std::to_string(level));
  if (!stage) {
    Log::Error("SetCurStageConfig: no stage " + std::to_string(level));
    return;
  }
  // Assigned only after both checks pass, so a rejected id leaves the number and the row of the
  // previous stage together.
  stageLevel = level;
  curStageConfig = *stage;
}

// Debug mode overrides everything else. Otherwise step 5 is enough by itself, while at step 7 the
// answer depends on stage "10000" being selected or a lesson being on screen.
bool GlobalStaticData::IsGuide() {
  if (Constant::isDebug) return false;
  if (PlayerPersistentData::Instance().GuideStep() < 6) return true;
  if (curStageConfig && ConfigClass::Text(curStageConfig->id) == "10000") return true;
  return isShowGuide;
}

namespace {
bool TurnBackLessonShowing() {
  const int32_t t = PlayerPersistentData::Instance().GuideTurnBack();
  return GlobalStaticData::isShowGuide && (t == 1 || t == 2);
}
}  // namespace

// True means forbidden. At step 1 the change is blocked until the lesson appears (isShowGuide),
// then allowed; from step 3 on only a turn-back lesson blocks it.
bool GlobalStaticData::IsGuideOverChangeLine() {
  if (TurnBackLessonShowing()) return true;
  const int32_t step = PlayerPersistentData::Instance().GuideStep();
  if (step > 2) return false;
  if ((step == 1 || step == 2) && isShowGuide) return false;
  return true;
}

bool GlobalStaticData::IsGuideOverChangeLine(bool left) {
  if (IsGuideOverChangeLine()) return true;
  if (!isShowGuide || TurnBackLessonShowing()) return false;
  const int32_t step = PlayerPersistentData::Instance().GuideStep();
  // Step 1 refuses the right and step 2 the left.
  return (step == 1 && !left) || (step == 2 && left);
}

bool GlobalStaticData::IsGuideOverDrift() {
  if (TurnBackLessonShowing()) return true;
  const int32_t step = PlayerPersistentData::Instance().GuideStep();
  if (Constant::isDebug || step > 4 || (step == 4 && isShowGuide)) return false;
  return true;
}

// Step 6 with its lesson showing needs this early exit, because IsGuide returns true whenever
// isShowGuide is set.
bool GlobalStaticData::IsGuideOverSpeedUp() {
  if (Constant::isDebug) return false;
  if (PlayerPersistentData::Instance().GuideStep() == 6 && isShowGuide) return false;
  return IsGuide();
}

bool GlobalStaticData::IsGuideOverTurnBack() {
  if (Constant::isDebug || PlayerPersistentData::Instance().GuideTurnBack() == 2) return false;
  return IsGuide();
}

bool GlobalStaticData::IsCrysh() { return curStageConfig && ConfigClass::Text(curStageConfig->type) == "3"; }

bool GlobalStaticData::IsFirstDay() {
  // Compares text, and the profile stores its date through the same ShortDate call; changing that
  // format would stop stored dates from matching.
  return CalendarDay::Today().ShortDate() == PlayerPersistentData::Instance().RegistDate();
}

bool GlobalStaticData::IsConsumePower() { return PlayerPersistentData::Instance().StageNum() > 10; }

void GlobalStaticData::AnalyticsEvent(const std::string& name, const std::string& key, const std::string& velue) {
  analyticsData.clear();
  analyticsData[key] = velue;
  if (analyticsHandler_) {
    // The table is refilled by the next event; the client gets its own copy.
    const std::map<std::string, std::string> copy = analyticsData;
    analyticsHandler_(name, copy);
  } else {
    Log::Info("analytics: " + name + " " + key + "=" + velue);
  }
}

// Without a handler confirmAction is dropped and never runs, so nothing essential may depend on
// it.
void GlobalStaticData::ShowAlert(const std::string& msg, std::function<void()> confirmAction) {
  if (alertHandler_) {
    alertHandler_(msg, std::move(confirmAction));
  } else {
    Log::Warning("alert (no alert panel): " + msg);
  }
}

bool GlobalStaticData::CanShowAlert() { return alertHandler_ && (!alertCheck_ || alertCheck_()); }

void GlobalStaticData::ShowAlertWhenPossible(const std::string& msg) {
  if (CanShowAlert()) {
    ShowAlert(msg);
    return;
  }
  if (IsAlertKept(msg)) return;
  Log::Info("alert kept for the next screen that can show it: " + msg);
  keptAlerts_.push_back(msg);
}

void GlobalStaticData::ShowKeptAlerts() {
  // The check is asked once for the whole batch, not again between alerts.
  if (keptAlerts_.empty() || !CanShowAlert()) return;
  // Taken first: an alert's handler may raise another one, which then waits its turn.
  std::vector<std::string> due;
  due.swap(keptAlerts_);
  for (const std::string& msg : due) ShowAlert(msg);
}

// One erase is enough, since a text is never queued twice. PlayerPersistentData::Flush uses the
// result: false leaves its notice marked as told, so it is not raised again.
bool GlobalStaticData::WithdrawKeptAlert(const std::string& msg) {
  const auto it = std::find(keptAlerts_.begin(), keptAlerts_.end(), msg);
  if (it == keptAlerts_.end()) return false;
  keptAlerts_.erase(it);
  return true;
}

bool GlobalStaticData::IsAlertKept(const std::string& msg) {
  return std::find(keptAlerts_.begin(), keptAlerts_.end(), msg) != keptAlerts_.end();
}

void GlobalStaticData::SetAlertHandler(AlertHandler handler, AlertCheck canShow) {
  alertHandler_ = std::move(handler);
  // Replaced along with the handler, so leaving out canShow also removes the previous check.
  alertCheck_ = std::move(canShow);
}

void GlobalStaticData::SetAnalyticsHandler(AnalyticsHandler handler) { analyticsHandler_ = std::move(handler); }

// Leaves _instance to Awake and OnDestroy, and the profile to its own DestroyInstance. A new
// static field needs a line here, or its value carries over into the next test.
void GlobalStaticData::ResetStatics() {
  dicCars.clear();
  diccQuest.clear();
  dicStages.clear();
  dicNpcLine.clear();
  analyticsData.clear();
  listCarIds.clear();
  curSceneName.clear();
  curStageConfig.reset();
  curStateInfo = DynamicStageInfo{};
  comboCount = 0;
  stageLevel = 1;
  isPause = false;
  isShowGuide = false;
  randomQuestList.clear();
  alertHandler_ = nullptr;
  alertCheck_ = nullptr;
  keptAlerts_.clear();
  analyticsHandler_ = nullptr;
}

}  // namespace fr
