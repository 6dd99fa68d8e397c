// The stage's closing screens in the real game, headless, with taps on their real buttons: a won
// stage paid exactly what its game-over screen shows and OK leading to the menus through the
// splash screen; a stage lost on time offering the retry; the crush stage; the pause menu
// stopping and restarting the game clock; settings volumes kept across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::Launch;
using nlohmann::json;

namespace {

class StageEndE2E : public ::testing::Test {
 protected:
  // The demo script `demo` (may be empty) followed by `extra` lines, played on profile `profile`.
  fr::test::Outcome Play(const std::string& stage, const std::string& demo, const std::string& extra,
                         const std::string& profile, const std::string& more = "") {
    const std::string data = dir_.Join(profile);
    std::filesystem::create_directories(data);
    std::string script;
    if (!demo.empty()) {
      std::ifstream in(std::string(FR_SOURCE_DIR) + "/assets/demo/" + demo);
      script.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string file = dir_.Write(profile + ".jsonl", script + "\n" + extra);
    return Launch("--headless --stage " + stage + " --script " + file + " --data-dir " + data + more);
  }
  static std::vector<json> Of(const std::vector<json>& ev, const std::string& kind) { return fr::test::EventsOf(ev, kind); }
  static json One(const std::vector<json>& ev, const std::string& kind) {
    const auto all = Of(ev, kind);
    EXPECT_EQ(all.size(), 1u) << kind;
    return all.empty() ? json::object() : all.front();
  }
  // The last coin balance the run printed before game time `t` (the profile line at the start,
  // then each change).
  static double CoinsBefore(const std::vector<json>& ev, double t) {
    double coins = -1;
    for (const auto& e : ev) {
      if (e.value("t", 0.0) >= t && e.value("event", "") == "coins") break;
      if (e.value("event", "") == "profile" || e.value("event", "") == "coins") coins = e.value("coins", -1.0);
    }
    return coins;
  }
  static double LastCoins(const std::vector<json>& ev) {
    double coins = -1;
    for (const auto& e : ev) {
      if (e.value("event", "") == "profile" || e.value("event", "") == "coins") coins = e.value("coins", -1.0);
    }
    return coins;
  }
  // The analytics events a profile's queue holds, by name.
  std::vector<std::string> Analytics(const std::string& profile) {
    const auto r = Launch("--analytics-dump --data-dir " + dir_.Join(profile));
    std::vector<std::string> names;
    for (const auto& e : fr::test::EventLines(r.out)) names.push_back(e.value("name", ""));
    return names;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    int n = 0;
    for (const auto& x : v) n += x == s;
    return n;
  }
  fr::test::TempDir dir_;
};

const char* const kOk = R"("touch": "tap", "on": "Canvas/UIGameOverPanel/Board/Buttons/BtnOk"})";
const char* const kAgain = R"("touch": "tap", "on": "Canvas/UIGameOverPanel/Board/Buttons/BtnAgain"})";

TEST_F(StageEndE2E, AWonStageIsPaidWhatItsScreenShowsAndOkGoesToTheMenus) {
  const auto r = Play("11", "stage11_three_fares.jsonl", std::string(R"({"t": 112.0, )") + kOk, "won");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  const auto ev = fr::test::EventLines(r.out);
  const json over = One(ev, "gameOver");
  const json panel = One(ev, "gameOverPanel");
  ASSERT_TRUE(over.value("success", false)) << r.out;
  // The screen's figures are the run's: four bonuses and the stage's reward make the total.
  const int total = over.value("totalCoin", -1);
  EXPECT_EQ(panel.value("total", ""), std::to_string(total));
  EXPECT_EQ(std::stoi(panel.value("stageReward", "-1")) + over.value("crazyThrough", 0) + over.value("crazyCrash", 0) +
                over.value("crazyStop", 0) + over.value("crazyPick", 0),
            total);
  EXPECT_EQ(panel.value("stop", ""), std::to_string(over.value("crazyStop", -1)));
  EXPECT_EQ(panel.value("pick", ""), std::to_string(over.value("crazyPick", -1)));
  EXPECT_GT(std::stoi(panel.value("stageReward", "0")), 0);
  EXPECT_EQ(panel.value("title", ""), "STAGE CLEAR");
  EXPECT_EQ(panel.value("guests", 0), 3);
  EXPECT_FALSE(panel.value("retry", true));
  const int rank = over.value("rank", 0);
  EXPECT_GE(rank, 1);
  EXPECT_LE(rank, 4);
  const char* stamps[] = {"rank01_crazy", "rank02_awesome", "rank03_A", "rank04_B"};
  EXPECT_EQ(panel.value("stamp", ""), std::string("Icons/stage/") + stamps[rank - 1]);
  // The coins change by exactly the pay at the game over.
  const double t = over.value("t", 0.0);
  const double before = CoinsBefore(ev, t);
  ASSERT_GT(before, 0);
  EXPECT_DOUBLE_EQ(LastCoins(ev), before + total);
  // OK asks for the splash screen, which is to load the menus.
  const json scene = One(ev, "scene");
  EXPECT_EQ(scene.value("scene", ""), "Splash");
  EXPECT_EQ(scene.value("next", ""), "Main");

  // Saved: the next start reads the paid balance and the won run.
  const auto again = Launch("--headless --stage 11 --frames 2 --data-dir " + dir_.Join("won"));
  const json profile = One(fr::test::EventLines(again.out), "profile");
  EXPECT_DOUBLE_EQ(profile.value("coins", 0.0), before + total);
  EXPECT_EQ(profile.value("stageNum", 0), 1);
  const auto names = Analytics("won");
  EXPECT_EQ(Count(names, "mission_victory_11"), 1);
  EXPECT_EQ(Count(names, "press_brake_no"), 1);  // this profile never pressed the brake
}

TEST_F(StageEndE2E, AStageLostOnTimePaysOnlyTheBonusesAndRetryReplaysIt) {
  const auto r = Play("9", "stage9_time_out.jsonl", std::string(R"({"t": 75.0, )") + kAgain, "lost");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  const auto ev = fr::test::EventLines(r.out);
  const json over = One(ev, "gameOver");
  const json panel = One(ev, "gameOverPanel");
  EXPECT_FALSE(over.value("success", true));
  EXPECT_EQ(panel.value("title", ""), "TIME'S UP");
  EXPECT_EQ(panel.value("stageReward", ""), "0");
  EXPECT_EQ(panel.value("stamp", ""), "Result/stamp_fail");
  EXPECT_TRUE(panel.value("retry", false));
  const int bonuses = over.value("crazyThrough", 0) + over.value("crazyCrash", 0) + over.value("crazyStop", 0) +
                      over.value("crazyPick", 0);
  EXPECT_EQ(over.value("totalCoin", -1), bonuses);
  EXPECT_DOUBLE_EQ(LastCoins(ev), CoinsBefore(ev, over.value("t", 0.0)) + bonuses);
  // Fuel is left (a new profile's five): the retry loads the same map through the splash screen.
  const json scene = One(ev, "scene");
  EXPECT_EQ(scene.value("scene", ""), "Splash");
  EXPECT_EQ(scene.value("next", ""), One(ev, "stage").value("map", "?"));
  EXPECT_EQ(Count(Analytics("lost"), "mission_lose_9"), 1);
}

TEST_F(StageEndE2E, TheCrushStageEndsOnItsScreenAndReportsASubmission) {
  const auto r = Play("10001", "crush.jsonl", std::string(R"({"t": 66.0, )") + kOk, "crush");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = fr::test::EventLines(r.out);
  const json over = One(ev, "gameOver");
  const json panel = One(ev, "gameOverPanel");
  // The countdown ends the crush stage: a win with no time left, the lowest rank.
  EXPECT_TRUE(over.value("success", false));
  EXPECT_EQ(over.value("rank", 0), 4);
  EXPECT_EQ(panel.value("stamp", ""), "Icons/stage/rank04_B");
  EXPECT_EQ(panel.value("guests", -1), 1);
  // The cars the demo sends flying pay on the board: smashing traffic is what the stage is for.
  ASSERT_GE(over.value("hitBigCarFly", 0) + over.value("hitSmallCarFly", 0), 3);
  EXPECT_GE(over.value("crazyCrash", 0), over.value("hitBigCarFly", 0) + over.value("hitSmallCarFly", 0));
  EXPECT_EQ(panel.value("crash", ""), std::to_string(over.value("crazyCrash", -1)));
  EXPECT_DOUBLE_EQ(LastCoins(ev), CoinsBefore(ev, over.value("t", 0.0)) + over.value("totalCoin", -1));
  EXPECT_EQ(One(ev, "scene").value("next", ""), "Main");
  EXPECT_EQ(Count(Analytics("crush"), "submission_victory_10001"), 1);
}

TEST_F(StageEndE2E, PauseStopsTheClockAndSettingsVolumesOutliveARestart) {
  const std::string taps = R"({"rt": 5.0, "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"}
{"rt": 6.0, "touch": "tap", "on": "Canvas/UIPausePanel/Card/SoundRow/BtnSettings"}
{"rt": 6.5, "touch": "tap", "on": "Canvas/UISetPanel/Card/MusicRow/BtnUp"}
{"rt": 7.0, "touch": "tap", "on": "Canvas/UISetPanel/Card/EffectRow/BtnDown"}
{"rt": 7.5, "touch": "tap", "on": "Canvas/UISetPanel/Card/EffectRow/BtnDown"}
{"rt": 8.0, "touch": "tap", "on": "Canvas/UISetPanel/Card/BtnOk"}
{"rt": 8.5, "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnResume"}
{"rt": 10.0, "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"}
{"rt": 11.0, "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnExit"}
)";
  const auto r = Play("1", "", taps, "pause");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  const auto ev = fr::test::EventLines(r.out);
  const auto touches = Of(ev, "touch");
  ASSERT_EQ(touches.size(), 9u) << r.out;
  for (const auto& t : touches) EXPECT_FALSE(t.contains("refused")) << t.dump();
  const auto pauses = Of(ev, "pause");
  ASSERT_EQ(pauses.size(), 4u) << r.out;
  EXPECT_TRUE(pauses[0].value("paused", false));
  EXPECT_FALSE(pauses[1].value("paused", true));
  // 3.5 s of real time in the menus, none of game time; after the resume the clock runs again.
  EXPECT_NEAR(pauses[1].value("rt", 0.0) - pauses[0].value("rt", 0.0), 3.5, 0.1);
  EXPECT_NEAR(pauses[1].value("t", 0.0), pauses[0].value("t", 0.0), 1e-6);
  EXPECT_NEAR(pauses[2].value("t", 0.0) - pauses[1].value("t", 0.0), 1.5, 0.1);
  // The settings' steps are heard at once.
  const auto sound = Of(ev, "sound");
  ASSERT_FALSE(sound.empty());
  EXPECT_DOUBLE_EQ(sound.back().value("music", 0.0), 0.6);
  EXPECT_DOUBLE_EQ(sound.back().value("effects", 0.0), 0.3);
  // Exit from the pause menu: the game runs again and goes to the menus.
  EXPECT_FALSE(pauses[3].value("paused", true));
  EXPECT_EQ(One(ev, "scene").value("next", ""), "Main");

  const auto next = Launch("--headless --stage 1 --frames 2 --data-dir " + dir_.Join("pause"));
  const auto heard = Of(fr::test::EventLines(next.out), "sound");
  ASSERT_EQ(heard.size(), 1u) << next.out;
  EXPECT_TRUE(heard[0].value("on", false));
  EXPECT_DOUBLE_EQ(heard[0].value("music", 0.0), 0.6);
  EXPECT_DOUBLE_EQ(heard[0].value("effects", 0.0), 0.3);
}

}  // namespace
