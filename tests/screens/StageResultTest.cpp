// The stage table texts the game-over screen reads, and its sums, on hand-made cases.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screens/StageResult.h"

namespace fr {
namespace {

// Only the entry before the first bar counts: "1:3|0:500" gives 3, whatever its first field says,
// and the x in " 0 : 80 |x" is never a problem. Spaces around a number are allowed; a negative
// amount, or more or fewer than two fields, gives no value.
TEST(StageResult, RewardIsTheSecondFieldOfTheFirstEntry) {
  const struct {
    const char* text;
    std::optional<int32_t> coins;
  } cases[] = {{"0:120|1:1", 120}, {"0:120", 120}, {"1:3|0:500", 3}, {" 0 : 80 |x", 80}, {"0:-5", std::nullopt},
               {"120", std::nullopt}, {"0:12:3", std::nullopt}, {"0:ten", std::nullopt}, {"", std::nullopt},
               {"|0:120", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(StageResult::RewardCoins(c.text), c.coins) << c.text;
}

// The fourth number must be present and whole, although only the first three are kept.
TEST(StageResult, RankTextIsFourWholeNumbers) {
  EXPECT_EQ(StageResult::RankThresholds("60|40|20|0"), (StageResult::Thresholds{60, 40, 20}));
  for (const char* bad : {"60|40|20", "60|40|20|0|1", "60|40|20|x", "60|4.5|20|0", "", "60||20|0"}) {
    EXPECT_FALSE(StageResult::RankThresholds(bad).has_value()) << bad;
  }
}

TEST(StageResult, TotalDropsTheFractionOfTheExtraReward) {
  DynamicStageInfo run;
  run.crazyThrough = 1;
  run.crazyCrash = 2;
  run.crazyStop = 3;
  run.crazyPick = 4;
  run.stageReward = 0.99f;
  // 100 + (1 + 2 + 3 + 4) + 0.99 = 110.99 gives 110. Below, 10 - 0.5 = 9.5 gives 9, so the
  // fraction leaves the whole sum, not the reward alone.
  EXPECT_EQ(StageResult::TotalCoin(run, 100), 110);
  run.stageReward = -0.5f;  // toward zero, not down
  EXPECT_EQ(StageResult::TotalCoin(run, 0), 9);
}

// Only type "1" is a mission; any other text, even "main", counts as a submission.
TEST(StageResult, EventNamesByStageType) {
  EXPECT_EQ(StageResult::AnalyticsName("1", "4", true), "mission_victory_4");
  EXPECT_EQ(StageResult::AnalyticsName("1", "4", false), "mission_lose_4");
  EXPECT_EQ(StageResult::AnalyticsName("2", "12", true), "submission_victory_12");
  EXPECT_EQ(StageResult::AnalyticsName("3", "10001", false), "submission_lose_10001");
  EXPECT_EQ(StageResult::AnalyticsName("main", "4", true), "submission_victory_4");
}

TEST(StageResult, NegativeTimeKeepsTheRankItHad) {
  // A time of 0 is a real result below all three limits, hence rank 4.
  const StageResult::Thresholds d{60, 40, 20};
  EXPECT_EQ(StageResult::RankFor(-1.0f, d, 1), 1);
  EXPECT_EQ(StageResult::RankFor(0.0f, d, 1), 4);
}

}  // namespace
}  // namespace fr
