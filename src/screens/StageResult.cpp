/*
 * Turns the stage table's reward and rank texts into numbers, and the run record into a rank, a
 * payout and an event name. The functions keep no state; the two text readers share Split and
 * answer with an empty optional when a text does not fit, so the caller decides what a bad row
 * means.
 */
#include "screens/StageResult.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "core/ConfigClass.h"

namespace fr {

namespace {
// The pieces are views into the text behind `s`, which must outlive them. Empty pieces are kept
// and an empty text gives one empty piece, so the result always has a front.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}
}  // namespace

std::optional<int32_t> StageResult::RewardCoins(const std::string& reward) {
  const std::string_view first = Split(reward, '|').front();
  const auto fields = Split(first, ':');
  int32_t coins = 0;
  // A reward that takes coins away is a fault of the table, not a rule of the stage.
  if (fields.size() != 2 || !ConfigClass::TryParseInt32(fields[1], coins) || coins < 0) return std::nullopt;
  return coins;
}

std::optional<StageResult::Thresholds> StageResult::RankThresholds(const std::string& rank) {
  const auto fields = Split(rank, '|');
  if (fields.size() != 4) return std::nullopt;
  Thresholds d{};
  int32_t unused = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (!ConfigClass::TryParseInt32(fields[i], d[i])) return std::nullopt;
  }
  // The fourth field is parsed only to reject a malformed row; its value goes nowhere.
  if (!ConfigClass::TryParseInt32(fields[3], unused)) return std::nullopt;
  return d;
}

// The first threshold reached wins, so they are expected in falling order: with 60, 40 and 20, a
// time of 45 gives rank 2.
int32_t StageResult::RankFor(float timeLeft, const Thresholds& d, int32_t current) {
  const double t = timeLeft;
  if (t >= d[0]) return 1;
  if (t >= d[1]) return 2;
  if (t >= d[2]) return 3;
  if (t >= 0) return 4;
  return current;
}

int32_t StageResult::TotalCoin(const DynamicStageInfo& run, int32_t stageCoins) {
  // Widening the first operand makes the whole chain of additions 64-bit.
  const int64_t counted = static_cast<int64_t>(stageCoins) + run.crazyStop + run.crazyThrough + run.crazyCrash + run.crazyPick;
  return static_cast<int32_t>(std::trunc(static_cast<double>(run.stageReward) + static_cast<double>(counted)));
}

std::string StageResult::AnalyticsName(const std::string& type, const std::string& id, bool success) {
  const char* prefix = StageType(type) == 1 ? "mission_" : "submission_";
  return std::string(prefix) + (success ? "victory_" : "lose_") + id;
}

int32_t StageResult::StageType(const std::string& type) {
  int32_t n = 0;
  return ConfigClass::TryParseInt32(type, n) ? n : 0;
}

}  // namespace fr
