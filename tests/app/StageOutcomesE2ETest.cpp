// Whole stages played headless with the shipped demo scripts (touches only) to their end: three
// fares chained with re-boosts and the stage won and saved; the crush stage scoring its crashes
// until the countdown ends it; a normal stage lost on time. A replay with the same seed prints
// the same events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::Launch;
using nlohmann::json;

namespace {

class StageOutcomesE2E : public ::testing::Test {
 protected:
  // A fresh profile per run (a run saves its own at the game over).
  fr::test::Outcome Play(const std::string& stage, const std::string& demo, const std::string& profile) {
    const std::string data = dir_.Join(profile);
    std::filesystem::create_directories(data);
    return Launch("--headless --stage " + stage + " --script " + std::string(FR_SOURCE_DIR) + "/assets/demo/" + demo +
                  " --data-dir " + data);
  }
  static std::vector<json> Events(const std::string& out) { return fr::test::EventLines(out); }
  static std::vector<json> Of(const std::vector<json>& ev, const std::string& kind) { return fr::test::EventsOf(ev, kind); }
  static double T(const json& e) { return e.value("t", 0.0); }
  // The position in the summary is a real place: no NaN, not fallen through the ground.
  static void ExpectSanePosition(const json& summary) {
    ASSERT_TRUE(summary.contains("position"));
    for (const auto& v : summary["position"]) EXPECT_TRUE(std::isfinite(v.get<double>()));
    EXPECT_GT(summary["position"][1].get<double>(), -30.0);
  }
  fr::test::TempDir dir_;
};

}  // namespace

TEST_F(StageOutcomesE2E, ThreeFaresPlayedWithTouchesChainToAWonStage) {
  const auto r = Play("11", "stage11_three_fares.jsonl", "a");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = Events(r.out);
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;

  // Every passenger is dropped at its own destination marker.
  const auto arrivals = Of(ev, "arrive");
  ASSERT_EQ(arrivals.size(), 3u) << r.out;
  const char* goals[] = {"end_4", "end_1", "end_2"};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(arrivals[k].value("guest", 0), static_cast<int>(k) + 1);
    EXPECT_EQ(arrivals[k].value("goal", ""), goals[k]);
    EXPECT_LT(arrivals[k].value("distance", 99.0), 15.0);
  }
  // Each arrival slows the game to 0.2 for 0.4 s of game time, then the next passenger boards
  // 2.5 s later and the taxi boosts off again.
  const auto scales = Of(ev, "timeScale");
  const auto reboosts = Of(ev, "reBoost");
  ASSERT_EQ(reboosts.size(), 2u);
  for (size_t k = 0; k < 3; ++k) {
    const double at = T(arrivals[k]);
    bool slow = false, back = false;
    for (const auto& s : scales) {
      slow |= T(s) == at && s.value("scale", 0.0) == 0.2;
      back |= std::fabs(T(s) - at - 0.4) < 0.05 && s.value("scale", 0.0) == 1.0;
    }
    EXPECT_TRUE(slow && back) << "trip " << k + 1;
    if (k < 2) {
      EXPECT_EQ(reboosts[k].value("guest", 0), static_cast<int>(k) + 2);
      EXPECT_NEAR(T(reboosts[k]) - at, 2.9, 0.1);
      EXPECT_LT(T(reboosts[k]), T(arrivals[k + 1]));
    }
  }
  // The panels that would be pushed: the brake panel at each arrival (closed before the next
  // trip), the game-over panel in its place at the end.
  int brake = 0, backs = 0, over = 0;
  for (const auto& p : Of(ev, "panel")) {
    brake += p.value("push", "") == "BRAKE_PANEL";
    backs += p.value("back", "") == "BRAKE_PANEL";
    over += p.value("push", "") == "GAME_OVER_PANEL";
  }
  EXPECT_EQ(brake, 3);
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(over, 1);

  // On the way: coins picked up, traffic hit (a hit car leaves the traffic before the end clears it).
  EXPECT_FALSE(Of(ev, "coins").empty());
  int hits = 0, lastAgents = -1;
  for (const auto& t : Of(ev, "traffic")) {
    const int a = t.value("agents", 0);
    hits += lastAgents > 0 && a > 0 && a < lastAgents;
    lastAgents = a;
  }
  EXPECT_GE(hits, 1);

  const auto overs = Of(ev, "gameOver");
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_TRUE(overs[0].value("success", false));
  EXPECT_EQ(overs[0].value("rank", 0), 1);
  EXPECT_EQ(overs[0].value("guests", 0), 3);
  EXPECT_GE(overs[0].value("crazyStop", 0), 3);
  EXPECT_LE(overs[0].value("crazyStop", 0), 6);
  const auto summary = Of(ev, "summary");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].value("state", ""), "Idel");
  EXPECT_TRUE(summary[0].value("stageWon", false));
  ExpectSanePosition(summary[0]);

  // The won stage is in the saved profile: the next run on it starts with it.
  const auto next = Launch("--headless --stage 11 --frames 5 --data-dir " + dir_.Join("a"));
  ASSERT_EQ(next.code, 0);
  const auto later = Of(Events(next.out), "summary");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_TRUE(later[0].value("stageWon", false));

  // The same seed and touches from a fresh profile print the same events.
  const auto again = Play("11", "stage11_three_fares.jsonl", "b");
  EXPECT_EQ(Events(again.out), ev);
}

TEST_F(StageOutcomesE2E, TheCrushStageScoresItsCrashesUntilTheCountdownEndsIt) {
  const auto r = Play("10001", "crush.jsonl", "c");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = Events(r.out);
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  int crashes = 0, stops = 0;
  for (const auto& c : Of(ev, "combo")) {
    crashes += c.value("kind", "") == "cc";
    if (c.value("kind", "") == "cs") {
      ++stops;
      EXPECT_GE(c.value("points", 0.0), 3.0);
      EXPECT_LE(c.value("points", 0.0), 6.0);
    }
  }
  EXPECT_GE(crashes, 1);
  EXPECT_EQ(stops, 1);
  // The countdown (60 s from the boost at 1 s) ends the run as a completed one.
  const auto arrivals = Of(ev, "arrive");
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_NEAR(T(arrivals[0]), 61.0, 0.1);
  const auto overs = Of(ev, "gameOver");
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_TRUE(overs[0].value("success", false));
  EXPECT_EQ(overs[0].value("hitSmallCarFly", 0) + overs[0].value("hitBigCarFly", 0), crashes);
  EXPECT_TRUE(Of(ev, "reBoost").empty());
  ExpectSanePosition(Of(ev, "summary").at(0));
}

TEST_F(StageOutcomesE2E, ANormalStageRunsOutOfTimeAndIsLost) {
  const auto r = Play("9", "stage9_time_out.jsonl", "t");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = Events(r.out);
  const auto outs = Of(ev, "timeOver");
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_TRUE(Of(ev, "arrive").empty());
  // Half speed for 1 s of game time, then the game over 1 s later.
  const auto scales = Of(ev, "timeScale");
  ASSERT_GE(scales.size(), 2u);
  EXPECT_EQ(scales[scales.size() - 2].value("scale", 0.0), 0.5);
  EXPECT_EQ(T(scales[scales.size() - 2]), T(outs[0]));
  EXPECT_EQ(scales.back().value("scale", 0.0), 1.0);
  EXPECT_NEAR(T(scales.back()) - T(outs[0]), 1.0, 0.05);
  const auto overs = Of(ev, "gameOver");
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_FALSE(overs[0].value("success", true));
  EXPECT_EQ(overs[0].value("rank", -1), 0);
  EXPECT_NEAR(T(overs[0]) - T(outs[0]), 2.0, 0.1);
  const auto summary = Of(ev, "summary").at(0);
  EXPECT_FALSE(summary.value("stageWon", true));
  ExpectSanePosition(summary);
}
