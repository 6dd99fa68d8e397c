#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/OrderedMap.h"

namespace fr {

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

  // Fills both maps from the store, resetting daily quests when the stored day is not today,
  // and stores today's stamp under "dayinfo" then. Part of the profile's Load.
  static void LoadQuestData(PlayerPersistentData& profile);
  // Advances every unfinished quest of that goal (a FinishStage quest with parameter 0 counts
  // any stage); a quest reaching its target becomes Finished and is reported to analytics.
  // Saves nothing.
  static void TriggerQuest(PlayerPersistentData& profile, int32_t questGoType, int32_t questMidParam,
                           int32_t questNum);
  // Collects a Finished quest: Recieved, quest save, then each reward paid (kind 0 coins, 1 fuel
  // with no cap) with an account save after each. Returns kind -> amount in reward order (equal
  // kinds summed); empty when the quest was not collectable.
  static OrderedMap<int32_t, int32_t> CollectReward(PlayerPersistentData& profile, const std::string& questId);
};

}  // namespace fr
