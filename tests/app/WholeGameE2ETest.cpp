// A player's whole round, headless on the real scenes, tables and templates, driven only by
// touches on the screen: the headless demo itself (`farerush --headless`, assets/demo/
// whole_game.jsonl) from the launch to the main menu, stage 1 from its card to a win on a planned
// route, the brake, the game-over screen and back to the menu paid what the screen showed, a
// quest's reward, a car bought and tuned up in the garage; then a restart on the same profile
// that finds all of it saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EncryptedPrefs.h"
#include "platform/Prefs.h"
#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::Launch;
using nlohmann::json;

namespace {

class WholeGameE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The demo keeps its profile in the "demo" folder of the data folder, here a fresh one.
    const char* was = std::getenv("XDG_DATA_HOME");
    if (was) savedXdg_ = was;
    hadXdg_ = was != nullptr;
    ::setenv("XDG_DATA_HOME", dir_.Join("xdg").c_str(), 1);
  }
  void TearDown() override {
    if (hadXdg_) {
      ::setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  std::string DemoProfile() const { return dir_.Join("xdg") + "/farerush/demo"; }

  static std::vector<json> Of(const std::vector<json>& ev, const std::string& kind) { return fr::test::EventsOf(ev, kind); }
  static json One(const std::vector<json>& ev, const std::string& kind) {
    const auto all = Of(ev, kind);
    EXPECT_EQ(all.size(), 1u) << kind;
    return all.empty() ? json::object() : all.front();
  }
  // The coin balance the profile held just before game time `t`, and from then on.
  static double CoinsBefore(const std::vector<json>& ev, double t) {
    double coins = -1;
    for (const auto& e : Of(ev, "coins")) {
      if (e.value("t", 0.0) >= t) break;
      coins = e.value("coins", -1.0);
    }
    return coins;
  }
  static double CoinsAt(const std::vector<json>& ev, double t) {
    double coins = -1;
    for (const auto& e : Of(ev, "coins")) {
      if (e.value("t", 0.0) > t + 1e-6) break;
      coins = e.value("coins", -1.0);
    }
    return coins;
  }
  // The first event of `kind` at or after game time `t`.
  static json FirstAfter(const std::vector<json>& ev, const std::string& kind, double t) {
    for (const auto& e : Of(ev, kind)) {
      if (e.value("t", 0.0) >= t) return e;
    }
    return json::object();
  }
  static std::vector<std::string> GarageViews(const std::vector<json>& ev) {
    std::vector<std::string> views;
    for (const auto& e : Of(ev, "garage")) {
      views.push_back(e["car"].get<std::string>() + " LV " + std::to_string(e["lv"].get<int>()) +
                      (e["owned"].get<bool>() ? " owned " : " locked ") + e.value("offer", "") + " " +
                      e["button"].get<std::string>() + (e["usable"].get<bool>() ? " usable" : " unusable"));
    }
    return views;
  }
  static int QuestState(const json& list, const std::string& quest) {
    for (const auto& row : list["rows"]) {
      if (row["quest"] == quest) return row["state"].get<int>();
    }
    return -1;
  }

  fr::test::TempDir dir_;
  std::string savedXdg_;
  bool hadXdg_ = false;
};

TEST_F(WholeGameE2E, TheDemoPlaysAWholeRoundAndARestartFindsItSaved) {
  const auto r = Launch("--headless");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  const auto ev = fr::test::EventLines(r.out);

  // Every scripted touch landed on what it named.
  const auto touches = Of(ev, "touch");
  EXPECT_EQ(touches.size(), 14u) << r.out;
  for (const auto& t : touches) EXPECT_FALSE(t.contains("refused")) << t.dump();

  // A returning player's start reaches the menu; the card's start goes through the splash screen
  // into the stage's map; OK on the game-over screen back to the menu.
  std::vector<std::string> scenes;
  for (const auto& e : Of(ev, "scene")) scenes.push_back(e.value("scene", ""));
  EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScene", "Splash", "Main", "Splash", "city_harbor", "Splash", "Main"}))
      << r.out;
  EXPECT_EQ(One(ev, "stage").value("stage", ""), "1");
  const json firstBar = Of(ev, "topBar").at(0);
  EXPECT_EQ(firstBar.value("coins", ""), "3600") << "the demo profile's savings";

  // Won on the planned route: the taxi arrived, the brake taps moved the needle, the stage ended
  // in success on its screen.
  // The drive's holds are timed to a few tenths of a second: after changes to the driving or to
  // the menus' timing, plan them again (tools/demoroute/plan_route.py, with the map scene's time
  // as its offset).
  const json arrive = One(ev, "arrive");
  EXPECT_EQ(arrive.value("guest", 0), 1);
  int needleSteps = 0;
  for (const auto& b : Of(ev, "brake")) needleSteps += b.value("t", 0.0) > arrive.value("t", 0.0) ? 1 : 0;
  EXPECT_GE(needleSteps, 4) << "one step per tap on the brake";
  const json over = One(ev, "gameOver");
  ASSERT_TRUE(over.value("success", false)) << r.out;
  EXPECT_EQ(over.value("stage", ""), "1");
  const json panel = One(ev, "gameOverPanel");
  EXPECT_EQ(panel.value("title", ""), "STAGE CLEAR");
  EXPECT_EQ(panel.value("retry", true), false);
  const int shownPay = std::stoi(panel.value("total", "-1"));
  EXPECT_EQ(shownPay, over.value("totalCoin", -2));
  EXPECT_GE(std::stoi(panel.value("stageReward", "0")), 120) << "stage 1's reward";

  // Back in the menu with the coins raised by exactly the pay the screen showed.
  const double overAt = over.value("t", 0.0);
  const double beforePay = CoinsBefore(ev, overAt);
  ASSERT_GT(beforePay, 0);
  const json menuBar = FirstAfter(ev, "topBar", overAt);
  ASSERT_FALSE(menuBar.empty()) << r.out;
  EXPECT_EQ(std::stod(menuBar.value("coins", "0")), beforePay + shownPay);

  // The quest list shows "First Fare" ready after the win; collecting pays its 300 and marks it.
  const auto lists = Of(ev, "quests");
  ASSERT_FALSE(lists.empty()) << r.out;
  EXPECT_EQ(QuestState(lists.front(), "1"), 1) << lists.front().dump();
  double collectAt = -1;
  for (const auto& t : touches) {
    if (t.value("on", "").find("Quest_1/BtnCollect") != std::string::npos) collectAt = t.value("t", 0.0);
  }
  ASSERT_GT(collectAt, overAt);
  const double beforeReward = CoinsBefore(ev, collectAt);
  EXPECT_EQ(CoinsAt(ev, collectAt + 0.5), beforeReward + 300);

  // The garage: the second car offered for 3000, bought, then raised to level 2 for 900.
  EXPECT_EQ(GarageViews(ev), (std::vector<std::string>{
                                 "0 LV 1 owned LEVEL UP 400 usable",
                                 "1 LV 1 locked BUY 3000 usable",
                                 "1 LV 1 owned LEVEL UP 900 usable",
                                 "1 LV 2 owned LEVEL UP 1500 unusable",
                             }))
      << r.out;
  const json summary = One(ev, "summary");
  const double finalCoins = summary.value("coins", -1.0);
  EXPECT_EQ(finalCoins, beforeReward + 300 - 3000 - 900);
  EXPECT_EQ(summary.value("scene", ""), "Main");
  EXPECT_EQ(summary["panels"], json::array({"STAGESELECT_PANEL"}));

  // Saved in the store at the quit.
  ASSERT_TRUE(fr::Prefs::Open(DemoProfile()));
  fr::EncryptedPrefs::ResetCache();
  EXPECT_EQ(fr::EncryptedPrefs::GetInt("stage_proc1", -1), 1) << "stage 1 won";
  EXPECT_EQ(fr::EncryptedPrefs::GetInt("1_lock", -1), 1);
  EXPECT_EQ(fr::EncryptedPrefs::GetInt("1_lv", -1), 2);
  EXPECT_EQ(fr::EncryptedPrefs::GetString("currentCarId", ""), "1");
  EXPECT_EQ(fr::EncryptedPrefs::GetInt("quest_state1", -1), 2);
  EXPECT_EQ(fr::EncryptedPrefs::GetFloat("coins", -1), finalCoins);
  fr::Prefs::Close();
  fr::EncryptedPrefs::ResetCache();

  // The restart on the same profile (the demo's own, kept until the next demo): the top bar, the
  // garage, the quests and the stage wheel show what the round left.
  const std::string taps = dir_.Write("restart.jsonl",
                                      R"({"rt": 1.0, "touch": "tap", "on": "Canvas/UITopPanel/Btn3"}
{"rt": 2.5, "touch": "tap", "on": "Canvas/UITopPanel/Btn2"}
{"rt": 4.0, "touch": "tap", "on": "Canvas/UITopPanel/Btn1"}
{"rt": 5.5, "touch": "tap", "on": "Canvas/UIStageSelectPanel/Wheel/Place0/0"}
{"rt": 7.0, "touch": "tap", "on": "Canvas/UIStageSelectPanel/CardHolder/StageCard/PlayBtn"}
)");
  const auto again = Launch("--headless --data-dir " + DemoProfile() + " --ui-script " + taps);
  ASSERT_EQ(again.code, 0) << again.out;
  const auto ev2 = fr::test::EventLines(again.out);
  std::vector<std::string> scenes2;
  for (const auto& e : Of(ev2, "scene")) scenes2.push_back(e.value("scene", ""));
  EXPECT_EQ(scenes2, (std::vector<std::string>{"LoadingScene", "Splash", "Main", "Splash", "city_harbor"})) << again.out;
  for (const auto& t : Of(ev2, "touch")) EXPECT_FALSE(t.contains("refused")) << t.dump();
  const auto bars = Of(ev2, "topBar");
  ASSERT_FALSE(bars.empty()) << again.out;
  EXPECT_EQ(std::stod(bars.front().value("coins", "0")), finalCoins);
  // The garage opens on the car in use: the one bought, at its new level.
  const auto views = GarageViews(ev2);
  ASSERT_FALSE(views.empty()) << again.out;
  EXPECT_EQ(views.front(), "1 LV 2 owned LEVEL UP 1500 unusable");
  const auto lists2 = Of(ev2, "quests");
  ASSERT_FALSE(lists2.empty()) << again.out;
  EXPECT_EQ(QuestState(lists2.front(), "1"), 2) << "collected";
  EXPECT_EQ(QuestState(lists2.front(), "3"), 1) << "\"Clear stage 1\": the win counted";
  // With stage 1 won, the wheel's main mission is the next one.
  EXPECT_EQ(One(ev2, "stage").value("stage", ""), "2") << again.out;
}

}  // namespace
