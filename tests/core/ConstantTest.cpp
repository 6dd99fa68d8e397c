#include <gtest/gtest.h>

#include "core/Constant.h"

using namespace fr;
using C = Constant;

TEST(Constant, RankBadgesAreIndexedByRankMinusOne) {
  auto badge = [](C::StageRank r) {
    return "Icons/stage/" + C::stageRankIcon[static_cast<size_t>(static_cast<int32_t>(r) - 1)];
  };
  EXPECT_EQ(badge(C::StageRank::Crazy), "Icons/stage/rank01_crazy");
  EXPECT_EQ(badge(C::StageRank::AwaeSome), "Icons/stage/rank02_awesome");
  EXPECT_EQ(badge(C::StageRank::B), "Icons/stage/rank04_B");
}

TEST(Constant, DifficultyTablesAreIndexedByDifficulty) {
  auto i = [](C::StageDifficultType d) { return static_cast<size_t>(d); };
  EXPECT_EQ(C::stageDifficultName[i(C::StageDifficultType::Easy)], "Easy");
  EXPECT_EQ("Icons/" + C::stageDifficultIcon[i(C::StageDifficultType::Crazy)],
            "Icons/stage_crazy");
}

TEST(Constant, ArrivalAndDriftSoundsAreOneClip) {
  // Stopping the drift sound must stop the arrival sound and the other way round.
  EXPECT_EQ(C::ad_moment, C::ad_draft);
  EXPECT_EQ(C::ad_draft, "corner1");
}

TEST(Constant, ShippedBuildHasTheDebugSwitchOff) { EXPECT_FALSE(C::isDebug); }

TEST(Constant, NoDirectionIsTheZeroValue) {
#pragma push_macro("NULL")
#undef NULL
  static_assert(C::Direction{} == C::Direction::NULL);
#pragma pop_macro("NULL")
  // NULL still works as the C library's null pointer after the header.
  const char* p = NULL;
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(static_cast<int32_t>(C::Direction{}), 0);
}
