/*
 * Moves each quest along one path, unfinished to finished to received, in the profile's state and
 * progress maps keyed by quest id. LoadQuestData has to fill those maps first: TriggerQuest and
 * CollectReward pass over a quest that has no state there. Goals and rewards stay as table text
 * and are parsed again at each use. TriggerQuest changes memory only and leaves saving to its
 * caller, while CollectReward saves as it goes.
 */
#include "core/QuestProgress.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>

#include "core/CalendarDay.h"
#include "core/ConfigClass.h"
#include "core/ConfigQuest.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"

namespace fr {

namespace {

// Empty parts are kept, so positions stay true. std::getline gives no part after a final
// separator, so one is added by hand: "1,2," gives "1", "2" and "", while empty text gives no
// parts.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// The sum is made in 64 bits and then cut to the int32 range, so 2147483647 + 1 stays 2147483647
// instead of overflowing.
int32_t SaturatedAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The day as YYYY-MM-DD: one text per date, unlike the stamp.
std::string DateKey(const CalendarDay& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

constexpr const char* kDayStampKey = "dayinfo";
constexpr const char* kDayDateKey = "dayinfo_date";

constexpr int32_t kUnfinished = static_cast<int32_t>(Constant::QuestState::Unfinished);
constexpr int32_t kFinished = static_cast<int32_t>(Constant::QuestState::Finished);
constexpr int32_t kRecieved = static_cast<int32_t>(Constant::QuestState::Recieved);

}  // namespace

std::optional<QuestProgress::Goal> QuestProgress::ParseGoal(const std::string& type2) {
  const std::vector<std::string> parts = Split(type2, ',');
  // Parts after the third are ignored: "1,0,5,9" gives the same goal as "1,0,5".
  if (parts.size() < 3) return std::nullopt;
  Goal g;
  if (!ConfigClass::TryParseInt32(parts[0], g.goType) || !ConfigClass::TryParseInt32(parts[1], g.param) ||
      !ConfigClass::TryParseInt32(parts[2], g.target))
    return std::nullopt;
  return g;
}

std::vector<std::pair<int32_t, int32_t>> QuestProgress::ParseRewards(const std::string& reward) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (reward.empty()) return out;
  for (const std::string& entry : Split(reward, '|')) {
    const std::vector<std::string> kv = Split(entry, ',');
    int32_t kind = 0, amount = 0;
    // One bad entry does not stop the others: "0,100|x|1,5" gives (0,100) and (1,5). A trailing
    // '|' makes an empty entry, which is logged and skipped too.
    if (kv.size() < 2 || !ConfigClass::TryParseInt32(kv[0], kind) || !ConfigClass::TryParseInt32(kv[1], amount)) {
      Log::Warning("quest reward entry \"" + entry + "\" is not kind,amount");
      continue;
    }
    out.emplace_back(kind, amount);
  }
  return out;
}

bool QuestProgress::IsDaily(const std::string& type) {
  int32_t t = 0;
  return ConfigClass::TryParseInt32(type, t) && t != 0;
}

bool QuestProgress::KnownGoal(const std::string& type2) {
  const std::optional<Goal> goal = ParseGoal(type2);
  if (!goal) return false;
  using G = Constant::QuestGoType;
  // A number that is none of these goal types matches no case and falls through to false.
  switch (static_cast<G>(goal->goType)) {
    case G::FinishStage:
    case G::OwnCars:
    case G::HitFlyCar:
    case G::UpgradeCar:
      return true;
  }
  return false;
}

bool QuestProgress::IsListed(const PlayerPersistentData& profile, const ConfigQuest& quest, int32_t questType) {
  int32_t type = 0;
  ConfigClass::TryParseInt32(ConfigClass::Text(quest.type), type);
  if (type != questType) return false;
  const std::string id = ConfigClass::Text(quest.id);
  if (!KnownGoal(ConfigClass::Text(quest.type2))) {
    // The set lives for the whole run and is shared by all tabs, so rebuilding a list does not log
    // the same quest id again.
    static std::set<std::string> told;
    if (told.insert(id).second)
      Log::Warning("quest " + id + ": goal \"" + ConfigClass::Text(quest.type2) +
                   "\" is not a goal the game knows; the quest is left out of the list");
    return false;
  }
  const std::string front = ConfigClass::Text(quest.front);
  if (front.empty() || front == "0") return true;
  // A predecessor the table no longer has cannot hold the quest back for ever.
  if (!GlobalStaticData::diccQuest.contains(front)) return true;
  // A front quest that is finished but not yet collected already opens this one. A front quest in
  // the table without a stored state counts as unfinished and holds it back.
  return profile.QuestState().GetOr(front, kUnfinished) != kUnfinished;
}

void QuestProgress::LoadQuestData(PlayerPersistentData& profile) {
  const CalendarDay day = CalendarDay::Today();
  const std::string today = day.Stamp();
  const std::string todayDate = DateKey(day);
  const std::string storedDate = EncryptedPrefs::GetString(kDayDateKey, "");
  // This has to be decided before the keys are rewritten below. With neither key stored the day
  // counts as a new one, so daily quests start from zero.
  const bool sameDay = storedDate.empty() ? EncryptedPrefs::GetString(kDayStampKey, "") == today : storedDate == todayDate;
  for (const auto& [id, quest] : GlobalStaticData::diccQuest) {
    int32_t state = EncryptedPrefs::GetInt("quest_state" + id, 0);
    int32_t proc = EncryptedPrefs::GetInt("quest_proc" + id, 0);
    // The reset is made in the maps only; the stored quest values change when the profile is next
    // saved, which Load does at its end.
    if (!sameDay && IsDaily(ConfigClass::Text(quest->type))) state = proc = 0;
    profile.questState.Set(id, state);
    profile.questProc.Set(id, proc);
  }
  if (!sameDay) EncryptedPrefs::SetString(kDayStampKey, today);
  // Checked apart from sameDay: a profile that matched by the old stamp has no date yet, and gets
  // one here without losing today's progress.
  if (storedDate != todayDate) EncryptedPrefs::SetString(kDayDateKey, todayDate);
}

void QuestProgress::TriggerQuest(PlayerPersistentData& profile, int32_t questGoType, int32_t questMidParam,
                                 int32_t questNum) {
  for (const auto& [id, quest] : GlobalStaticData::diccQuest) {
    // Finished and received quests are passed over, so later events can neither move their
    // progress nor report them a second time.
    const int32_t* state = profile.questState.Get(id);
    if (!state || *state != kUnfinished) continue;
    const std::optional<Goal> goal = ParseGoal(ConfigClass::Text(quest->type2));
    if (!goal) {
      Log::Warning("quest " + id + ": goal \"" + ConfigClass::Text(quest->type2) + "\" is not three whole numbers");
      continue;
    }
    if (goal->goType != questGoType) continue;
    // Parameter 0 is a wildcard for FinishStage alone; for the other goal types 0 has to equal the
    // event's parameter like any other value.
    const bool anyStage = goal->goType == static_cast<int32_t>(Constant::QuestGoType::FinishStage) && goal->param == 0;
    if (goal->param != questMidParam && !anyStage) continue;

    int32_t& proc = profile.questProc[id];
    // With progress 4, target 5 and questNum 3 the sum is 7, which is cut back to 5 as the quest
    // becomes finished. With questNum 0 or less, progress does not rise.
    proc = SaturatedAdd(proc, questNum);
    if (proc < goal->target) continue;
    proc = goal->target;
    profile.questState.Set(id, kFinished);
    const std::string event = (IsDaily(ConfigClass::Text(quest->type)) ? "Daily_complete_" : "quest_complete_") + id;
    GlobalStaticData::AnalyticsEvent(event, event, "1");
  }
}

OrderedMap<int32_t, int32_t> QuestProgress::CollectReward(PlayerPersistentData& profile, const std::string& questId) {
  OrderedMap<int32_t, int32_t> paid;
  int32_t* state = profile.questState.Get(questId);
  if (!state || *state != kFinished) return paid;
  *state = kRecieved;
  // The received state is saved before anything is paid. If the run ends in between, the reward
  // may be lost, but the quest cannot be collected again for a second payment.
  profile.SaveQuest();

  const auto quest = GlobalStaticData::diccQuest.Get(questId);
  if (!quest) return paid;
  for (const auto& [kind, amount] : ParseRewards(ConfigClass::Text((*quest)->reward))) {
    if (kind == static_cast<int32_t>(Constant::CurrencyType::Coin)) {
      profile.SetCoins(profile.Coins() + static_cast<float>(amount));
      profile.SaveAccount();
    } else if (kind == static_cast<int32_t>(Constant::CurrencyType::Power)) {
      profile.SetPower(SaturatedAdd(profile.Power(), amount));
      profile.SaveAccount();
    } else {
      Log::Warning("quest " + questId + ": reward kind " + std::to_string(kind) + " is neither coins nor fuel; not paid");
      continue;
    }
    // Only kinds that were paid reach this point. A reward "0,100|1,5|0,50" returns 0 -> 150 and 1
    // -> 5, though the coins were added and saved in two steps.
    int32_t& sum = paid[kind];
    sum = SaturatedAdd(sum, amount);
  }
  return paid;
}

}  // namespace fr
