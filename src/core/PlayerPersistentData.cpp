#include "core/PlayerPersistentData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CalendarDay.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/QuestProgress.h"
#include "platform/Log.h"
#include "platform/WallClock.h"

namespace fr {

namespace {

using EP = EncryptedPrefs;

std::unique_ptr<PlayerPersistentData>& Slot() {
  static std::unique_ptr<PlayerPersistentData> instance;
  return instance;
}

// A stored float may have been changed by hand into anything; the game only ever stores finite
// values, so anything else falls back to the default rather than poisoning later arithmetic.
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

int32_t ClampToInt32(__int128 v) {
  return static_cast<int32_t>(
      std::clamp<__int128>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t ClampToInt64(__int128 v) {
  return static_cast<int64_t>(
      std::clamp<__int128>(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
}

// The tutorial step a saved step resumes from: an unfinished driving lesson starts over, a menu
// lesson from its first step.
int32_t RestartStep(int32_t step, bool drivingLessonUnfinished) {
  if (drivingLessonUnfinished) return 0;
  // A step past the last one (a damaged or foreign profile) reads as the tutorial done.
  if (step > 21) return 21;
  if (step >= 1 && step <= 8) return 7;
  if (step >= 9 && step <= 11) return 9;
  if (step >= 12 && step <= 16) return 13;
  if (step >= 17 && step <= 19) return 18;
  return step;
}

}  // namespace

// ---- PlayerData -------------------------------------------------------------------------------

void PlayerPersistentData::PlayerData::CarUpdate() {
  lv += 1;
  PlayerPersistentData::Instance().TriggerQuest(static_cast<int32_t>(Constant::QuestGoType::UpgradeCar), 0, 1);
}

void PlayerPersistentData::PlayerData::UnlockCar() { PlayerPersistentData::Instance().Save(); }

void PlayerPersistentData::PlayerData::BuyCar() { PlayerPersistentData::Instance().Save(); }

// ---- The profile ------------------------------------------------------------------------------

PlayerPersistentData& PlayerPersistentData::Instance() {
  auto& slot = Slot();
  if (!slot) slot.reset(new PlayerPersistentData());
  return *slot;
}

void PlayerPersistentData::DestroyInstance() { Slot().reset(); }

void PlayerPersistentData::PreLoad() {
  preLoaded_ = true;
  firstTimePlaying = EP::GetInt("playerExp", 1) == 1;
  audio = FiniteOr(EP::GetFloat("audio", 0.5f), 0.5f);
  music = FiniteOr(EP::GetFloat("music", 0.5f), 0.5f);
}

void PlayerPersistentData::Load() {
  // Without the first-start marker every load would look like a first start and grant the
  // starting coins over the saved ones.
  if (!preLoaded_) PreLoad();

  id = EP::GetString("id", std::to_string(WallClock::TimeStamp(true)));
  nick = EP::GetString("nick", "crazy" + id);
  account = EP::GetString("account", "crazy" + id);

  playerLevel = EP::GetInt("playerLevel", playerLevel);
  playerExp = EP::GetInt("playerExp", playerExp);
  mainTaskIndex = EP::GetInt("mainTaskIndex", mainTaskIndex);
  normalTaskIndex = EP::GetInt("normalTaskIndex", normalTaskIndex);
  guideStep = EP::GetInt("guide", guideStep);
  stageNum = EP::GetInt("stageNum", stageNum);
  guideTurnBack = EP::GetInt("guideTurnBack", guideTurnBack);
  isFirstBrakePanel = EP::GetInt("isFirstBrakePanel", isFirstBrakePanel);

  // Tutorial restart points. No stage is selected yet, so IsGuide means "driving lesson not done".
  guideStep = RestartStep(guideStep, GlobalStaticData::IsGuide());
  if (guideTurnBack <= 2) guideTurnBack = 0;
  if (Constant::isDebug) {
    guideStep = 21;
    guideTurnBack = 4;
  }

  coins = FiniteOr(EP::GetFloat("coins", coins), 0.0f);
  power = EP::GetInt("power", power);
  if (power < 0) power = 0;
  diamonds = FiniteOr(EP::GetFloat("diamonds", diamonds), 0.0f);
  sysTime = EP::GetLong("systime", sysTime);

  if (!EP::HasKey("registDate")) EP::SetString("registDate", CalendarDay::Today().ShortDate());
  registDate = EP::GetString("registDate", registDate);

  lastCryshTime = EP::GetLong("lastCryshTime", lastCryshTime);

  LoadCardData();
  loadStageData();
  QuestProgress::LoadQuestData(*this);

  if (firstTimePlaying) {
    playerExp = 1000;
    coins = 2000;
    diamonds = 200;
    power = kMaxPower;
    GlobalStaticData::AnalyticsEvent("first_lunch", "first_lunch", "1");
    GlobalStaticData::AnalyticsEvent("first_start", "first_start", "1");
  }
  loaded_ = true;
  Save();
}

void PlayerPersistentData::LoadCardData() {
  const auto& ids = GlobalStaticData::listCarIds;
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string& carId = ids[i];
    int32_t lv = EP::GetInt(carId + "_lv", 1);
    int32_t lock = EP::GetInt(carId + "_lock", 0);

    int32_t maxLv = 0;
    while (maxLv < kMaxCarLevels && GlobalStaticData::GetCarStaticData(carId, maxLv + 1)) ++maxLv;
    if (maxLv == 0) {
      Log::Error("car " + carId + " has no level 1 in the car table; left out of the profile");
      continue;
    }
    // A stored level the table does not have (a damaged or hand-edited store) would leave the
    // car without stats; keep it within the levels that exist.
    if (lv < 1 || lv > maxLv) {
      Log::Warning("car " + carId + ": stored level " + std::to_string(lv) + " is not in 1.." +
                   std::to_string(maxLv) + "; using " + std::to_string(std::clamp(lv, 1, maxLv)));
      lv = std::clamp(lv, 1, maxLv);
    }
    if (playerDataList.contains(carId)) continue;
    if (lock == 0 && i == 0) lock = 1;  // the first car is always owned
    playerDataList.TryAdd(carId, std::make_shared<PlayerData>(carId, lv, lock, maxLv));
  }

  std::string current = EP::GetString("currentCarId", "0");
  std::string unknown;
  if (!playerDataList.contains(current) && !playerDataList.empty()) {
    Log::Warning("the car in use \"" + current + "\" is not in the car table; using car " + playerDataList.KeyAt(0));
    unknown = current;
    current = playerDataList.KeyAt(0);
  }
  SetCurrentCarId(current);
  // Until the player picks a car, the saves leave the stored choice as it is: a table that
  // lost the car (an older or damaged install) must not cost the player their choice.
  keptCurrentCarId_ = unknown;
}

void PlayerPersistentData::loadStageData() {
  const size_t n = GlobalStaticData::dicStages.size();
  stagePreBestScore.assign(n, 0);
  stageBestScore.assign(n, 0);
  stageHonor.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const std::string pos = std::to_string(i);
    stagePreBestScore[i] = EP::GetInt("stage_pre_best_score" + pos, 0);
    stageBestScore[i] = EP::GetInt("stage_best_score" + pos, 0);
    stageHonor[i] = EP::GetInt("stage_honor" + pos, 0);
  }
  for (const auto& [stageId, stage] : GlobalStaticData::dicStages) stageProc.Set(stageId, EP::GetInt("stage_proc" + stageId, 0));
}

// ---- Saving -------------------------------------------------------------------------------------

bool PlayerPersistentData::CanSave(const char* what) const {
  if (loaded_) return true;
  // Before Load the fields hold construction values; writing them would replace the stored
  // profile with an empty one (a quit during the loading screen would do exactly that).
  Log::Warning(std::string("profile not loaded yet; ") + what + " skipped");
  return false;
}

// One Save is one flush, so a kill can never leave the coins of one save beside the cars of
// another (a purchase must not survive as coins spent on a car still locked).
void PlayerPersistentData::Save() {
  if (!CanSave("Save")) return;
  WriteSystem();
  WriteAccount();
  WriteCars();
  WriteStages();
  WriteQuest();
  Flush();
}

void PlayerPersistentData::SaveSystem() {
  if (CanSave("SaveSystem")) WriteSystem();
}

void PlayerPersistentData::SaveAccount() {
  if (!CanSave("SaveAccount")) return;
  WriteAccount();
  Flush();
}

void PlayerPersistentData::SaveCars() {
  if (!CanSave("SaveCars")) return;
  WriteCars();
  Flush();
}

void PlayerPersistentData::SaveStages() {
  if (!CanSave("SaveStages")) return;
  WriteStages();
  Flush();
}

void PlayerPersistentData::SaveQuest() {
  if (!CanSave("SaveQuest")) return;
  WriteQuest();
  Flush();
}

void PlayerPersistentData::Flush() {
  if (EP::Save()) {
    // Saving works again before any screen could say it did not: the waiting notice would now
    // be false, so it goes, and a later failure may raise it anew.
    if (toldCannotSave_ && GlobalStaticData::WithdrawKeptAlert(kCannotSaveText)) {
      toldCannotSave_ = false;
      Log::Info("the profile is saved again; the notice that it could not be is dropped");
    }
    return;
  }
  // The store keeps the changes in memory and tries again at the next save point; the player
  // hears about it once per run, not at every save. The first failure usually comes in the
  // loading screen, which shows no panels: the notice then waits for the first screen that can.
  if (toldCannotSave_) return;
  toldCannotSave_ = true;
  Log::Error("the profile cannot be saved; the game goes on and keeps trying at every save");
  GlobalStaticData::ShowAlertWhenPossible(kCannotSaveText);
}

void PlayerPersistentData::WriteSystem() {
  EP::SetInt("playerExp", playerExp);
  EP::SetFloat("audio", audio);
  EP::SetFloat("music", music);
  EP::SetLong("systime", sysTime);
  EP::SetInt("stageNum", stageNum);
  EP::SetLong("lastCryshTime", lastCryshTime);
}

void PlayerPersistentData::WriteAccount() {
  EP::SetString("id", id);
  EP::SetString("nick", nick);
  EP::SetString("account", account);
  EP::SetFloat("coins", coins);
  EP::SetInt("power", power);
  EP::SetFloat("diamonds", diamonds);
  EP::SetInt("playerLevel", playerLevel);
  EP::SetInt("playerExp", playerExp);
  EP::SetInt("mainTaskIndex", mainTaskIndex);
  EP::SetInt("normalTaskIndex", normalTaskIndex);
  EP::SetInt("guide", guideStep);
  EP::SetInt("guideTurnBack", guideTurnBack);
  EP::SetInt("isFirstBrakePanel", isFirstBrakePanel);
}

void PlayerPersistentData::WriteCars() {
  // In car-table order, which is 0, 1, 2, ... for a well-formed table.
  for (const auto& [carId, car] : playerDataList) {
    EP::SetInt(carId + "_lv", car->lv);
    EP::SetInt(carId + "_lock", car->locked);
  }
  if (keptCurrentCarId_.empty()) EP::SetString("currentCarId", currentCarId);
}

void PlayerPersistentData::WriteStages() {
  const size_t n = std::min({GlobalStaticData::dicStages.size(), stageBestScore.size(), stageHonor.size()});
  for (size_t i = 0; i < n; ++i) {
    const std::string pos = std::to_string(i);
    EP::SetInt("stage_pre_best_score" + pos, stageBestScore[i]);
    EP::SetInt("stage_best_score" + pos, stageBestScore[i]);
    EP::SetInt("stage_honor" + pos, stageHonor[i]);
  }
  for (const auto& [stageId, proc] : stageProc) EP::SetInt("stage_proc" + stageId, proc);
}

void PlayerPersistentData::WriteQuest() {
  for (const auto& [questId, state] : questState) EP::SetInt("quest_state" + questId, state);
  for (const auto& [questId, proc] : questProc) EP::SetInt("quest_proc" + questId, proc);
}

void PlayerPersistentData::setAudio(float vAudio, float vBgm) {
  audio = vAudio;
  music = vBgm;
  // Written through at once: the player set it on purpose and expects it back after a restart,
  // even one that never reached a clean quit.
  if (!CanSave("setAudio")) return;
  WriteSystem();
  Flush();
}

// ---- Cars and coins -----------------------------------------------------------------------------

PlayerPersistentData::PlayerData* PlayerPersistentData::GetPlayerData(const std::string& carId) const {
  const PlayerDataPtr* p = playerDataList.Get(carId);
  return p ? p->get() : nullptr;
}

void PlayerPersistentData::SetCurrentCarId(const std::string& carId) {
  const PlayerDataPtr* p = playerDataList.Get(carId);
  if (!p) {
    Log::Error("SetCurrentCarId: no car \"" + carId + "\" in the profile");
    return;
  }
  currentCarId = carId;
  currentCar = *p;
  keptCurrentCarId_.clear();
}

bool PlayerPersistentData::CoinsOperation(int32_t amount) {
  // Spending every last coin is a fair purchase; only going below nothing is refused.
  const float next = coins + static_cast<float>(amount);
  if (next < 0) return false;
  coins = next;
  return true;
}

namespace {
std::shared_ptr<ConfigCar> CarRow(const PlayerPersistentData::PlayerData* car) {
  return car ? GlobalStaticData::GetCarStaticData(car->carId, car->lv) : nullptr;
}
}  // namespace

float PlayerPersistentData::GetNirTime() const {
  auto row = CarRow(currentCar.get());
  return row ? row->boost : 0.0f;
}

float PlayerPersistentData::GetAccel() const {
  auto row = CarRow(currentCar.get());
  return row ? row->accel : 0.0f;
}

float PlayerPersistentData::GetMaxspeed() const {
  auto row = CarRow(currentCar.get());
  return row ? row->maxspeed : 0.0f;
}

void PlayerPersistentData::TriggerQuest(int32_t questGoType, int32_t questMidParam, int32_t questNum) {
  QuestProgress::TriggerQuest(*this, questGoType, questMidParam, questNum);
}

// ---- Time rules ---------------------------------------------------------------------------------

int32_t PlayerPersistentData::ResumePowerOffline(int64_t now) {
  // Whole points; the division drops the remainder. A stamp in the future (the clock was set
  // back, or forward and then back) earns nothing rather than taking fuel away, and a clock set
  // far forward earns at most the cap.
  const __int128 away = static_cast<__int128>(now) - sysTime;
  return ResumePower(away > 0 ? ClampToInt32(away / Constant::resumePowerTime) : 0);
}

int32_t PlayerPersistentData::ResumePower(int32_t add) {
  // Regeneration fills up to the cap and never lowers: fuel won from quests above 5 stays.
  if (add > 0 && power < kMaxPower) power = ClampToInt32(std::min<__int128>(static_cast<__int128>(power) + add, kMaxPower));
  return power;
}

int64_t PlayerPersistentData::CryshRemainSeconds(int64_t now) const {
  return ClampToInt64(static_cast<__int128>(Constant::resumeCryshTime) + lastCryshTime - now);
}

}  // namespace fr
