#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/OrderedMap.h"

namespace fr {

class ConfigQuest;
class PlayerPersistentData;

// The quest book of the profile. It holds no state of its own: every call reads and writes the
// profile's two quest maps, so a quest's progress is saved with the profile. Invariants: progress
// stops at the target, a quest pays once (collecting moves it on, and only a finished quest can
// be collected), and only the daily reset puts quests back to the start.
class QuestProgress {
 public:
  QuestProgress() = delete;

  // A quest's goal, from its "goType,parameter,target" text.
  struct Goal {
    int32_t goType = 0;
    int32_t param = 0;
    int32_t target = 0;
  };
  // Null when the text is not three whole numbers.
  static std::optional<Goal> ParseGoal(const std::string& type2);
  // Reward entries "kind,amount|kind,amount" in order; entries that do not parse are left out.
  static std::vector<std::pair<int32_t, int32_t>> ParseRewards(const std::string& reward);
  // Daily when its type parses to a number other than 0.
  static bool IsDaily(const std::string& type);
  // A goal the game can advance or at least show: three whole numbers whose goal type is one of
  // Constant::QuestGoType.
  static bool KnownGoal(const std::string& type2);
  // Whether the quest list of tab `questType` (Constant::QuestType) shows this quest: its own type
  // matches, its goal is known (an unknown one is logged once and the row left out, its saved
  // state untouched), and the quest named in its `front`, if any, is no longer Unfinished.
  static bool IsListed(const PlayerPersistentData& profile, const ConfigQuest& quest, int32_t questType);

  // Fills both maps from the store, resetting daily quests when the stored day is not today,
  // and stores today's stamp under "dayinfo" then. Part of the profile's Load.
  // The "dayinfo" stamp runs the numbers together, so 11 January and 1 November share one
  // ("2024111"); the day is therefore also kept as "dayinfo_date" (YYYY-MM-DD), which decides
  // whenever it is there. A profile from before it falls back on the stamp once.
  static void LoadQuestData(PlayerPersistentData& profile);
  // Advances every unfinished quest of that goal (a FinishStage quest with parameter 0 counts
  // any stage); a quest reaching its target becomes Finished and is reported to analytics.
  // Saves nothing.
  static void TriggerQuest(PlayerPersistentData& profile, int32_t questGoType, int32_t questMidParam,
                           int32_t questNum);
  // Collects a Finished quest: Recieved, quest save, then each reward paid (kind 0 coins, 1 fuel
  // with no cap) with an account save after each. Returns kind -> amount paid, in reward order
  // (equal kinds summed); empty when the quest was not collectable. An entry of another kind pays
  // nothing, is logged and left out of the result (the reward alert must not show it).
  static OrderedMap<int32_t, int32_t> CollectReward(PlayerPersistentData& profile, const std::string& questId);
};

}  // namespace fr
