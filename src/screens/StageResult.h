#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/DynamicStageInfo.h"

namespace fr {

// The sums of the game-over screen, apart from the screen: the stage's coin reward and rank
// thresholds read from its table texts, the rank a remaining time earns, the total a run pays,
// and the name of the result's analytics event. The screen is the one place that settles a run
// with these; everything else (the event stream, tests) reads what it wrote into the run record.
class StageResult {
 public:
  // Remaining-time thresholds in seconds for ranks 1, 2 and 3.
  using Thresholds = std::array<int32_t, 3>;

  // The coins of a `reward` text "kind:amount|...": the second field of the first entry
  // ("0:120|1:1" gives 120). Nothing when that entry has not two fields or the amount is no
  // whole number from 0 on.
  static std::optional<int32_t> RewardCoins(const std::string& reward);
  // The thresholds of a `rank` text "d1|d2|d3|unused": four whole numbers. Nothing otherwise.
  static std::optional<Thresholds> RankThresholds(const std::string& rank);
  // The rank a won run with `timeLeft` seconds on the clock earns: 1 from d1 on, 2 from d2, 3
  // from d3, else 4 (each threshold reached exactly counts). A negative time, which the
  // countdown never leaves, earns nothing: `current` is kept.
  static int32_t RankFor(float timeLeft, const Thresholds& d, int32_t current);
  // Whole coins paid: the run's extra reward plus the stage's coins and the four crush bonuses,
  // with the fraction dropped (toward zero).
  static int32_t TotalCoin(const DynamicStageInfo& run, int32_t stageCoins);
  // "mission_victory_<id>", "mission_lose_<id>" for a main stage (type 1), and the same with
  // "submission_" for every other type.
  static std::string AnalyticsName(const std::string& type, const std::string& id, bool success);
  // Type text as a number: 1 main, 2 side, 3 crush; 0 for anything that is not a whole number.
  static int32_t StageType(const std::string& type);
};

}  // namespace fr
