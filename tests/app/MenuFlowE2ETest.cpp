// The whole game driven as the menu sweep (scripts/flow_sweep.py) drives it: taps on the buttons
// the game lists as shown ("pick" taps and --list-buttons), the back key, a launch that ends with
// a stage paused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "platform/Prefs.h"
#include "platform/WallClock.h"
#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::EventsOf;
using fr::test::Launch;
using nlohmann::json;

namespace {

class MenuFlowE2E : public ::testing::Test {
 protected:
  std::vector<json> Play(const std::string& script, const std::string& extra, int& code) {
    const std::string file = dir_.Join("touches.jsonl");
    std::ofstream(file) << script;
    const auto r = Launch("--headless --tutorial-done --list-buttons --data-dir " + dir_.Join("data") +
                          " --ui-script " + file + " " + extra);
    code = r.code;
    return fr::test::EventLines(r.out);
  }
  // A returning player's profile as another launch left it: past the tutorial and the first
  // start, `stagesWon` stages won, `fuel` points.
  void MakeProfile(int stagesWon, int fuel) {
    ASSERT_TRUE(fr::Prefs::Open(dir_.Join("data")));
    fr::EncryptedPrefs::ResetCache();
    fr::EncryptedPrefs::SetInt("guide", static_cast<int32_t>(fr::Constant::GuideStep::guide_crysh_1) + 1);
    fr::EncryptedPrefs::SetInt("guideTurnBack", 4);
    fr::EncryptedPrefs::SetInt("playerExp", 1000);
    fr::EncryptedPrefs::SetInt("stageNum", stagesWon);
    fr::EncryptedPrefs::SetInt("power", fuel);
    fr::EncryptedPrefs::SetFloat("coins", 500);
    // Left just now: no fuel earned while away.
    fr::EncryptedPrefs::SetLong("systime", fr::WallClock::TimeStamp(true));
    fr::EncryptedPrefs::Save();
    fr::Prefs::Close();
    fr::EncryptedPrefs::ResetCache();
  }
  fr::test::TempDir dir_;
};

// A stage left on its pause menu when the script runs out: the game clock stands still, and the
// run still ends (by the real clock) with its summary, the pause menu up.
TEST_F(MenuFlowE2E, ALaunchLeftPausedInAStageEndsAtItsScriptsEnd) {
  int code = -1;
  const auto ev = Play(
      "{\"rt\": 1.0, \"touch\": \"tap\", \"on\": \"Canvas/UIStageSelectPanel/Wheel/Place0/0\"}\n"
      "{\"rt\": 2.0, \"touch\": \"tap\", \"on\": \"Canvas/UIStageSelectPanel/CardHolder/StageCard/PlayBtn\"}\n"
      "{\"rt\": 5.0, \"touch\": \"tap\", \"on\": \"Canvas/UIGamePanel/Top/BtnPause\"}\n",
      "", code);
  EXPECT_EQ(code, 0);
  const auto summary = EventsOf(ev, "summary");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0]["panels"].back(), "GAME_PAUSE_PANEL");
  // The script's last touch and 5 s more, at 50 frames a second.
  EXPECT_LE(summary[0]["frames"].get<int>(), 560);
}

// "pick" taps land on a button of the list --list-buttons printed last (the index wraps), the
// back key closes the panel on top, and a pick with nothing to press is refused.
TEST_F(MenuFlowE2E, PickTapsPressAShownButtonAndTheBackKeyClosesThePanel) {
  int code = -1;
  const auto ev = Play(
      "{\"rt\": 1.0, \"touch\": \"tap\", \"on\": \"Canvas/UITopPanel/Top/BtnSet\"}\n"
      "{\"rt\": 2.0, \"touch\": \"back\"}\n"
      "{\"rt\": 3.0, \"touch\": \"tap\", \"pick\": 1000}\n",
      "", code);
  EXPECT_EQ(code, 0);
  const auto panels = EventsOf(ev, "panel");
  std::vector<std::string> seen;
  for (const auto& p : panels) seen.push_back(p.contains("push") ? "+" + p["push"].get<std::string>() : "-" + p["back"].get<std::string>());
  const std::vector<std::string> want = {"+SPLASH_PANEL", "+STAGESELECT_PANEL", "+SET_PANEL", "-SET_PANEL"};
  ASSERT_GE(seen.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), want);
  // The list shown just before the pick, and the button it pressed: index 1000 mod its size.
  json lastList;
  json picked;
  for (const auto& e : ev) {
    if (e["event"] == "buttons") lastList = e["shown"];
    if (e["event"] == "touch" && e.value("t", 0.0) > 2.9) {
      picked = e;
      break;
    }
  }
  ASSERT_TRUE(lastList.is_array());
  ASSERT_FALSE(lastList.empty());
  ASSERT_TRUE(picked.is_object());
  EXPECT_EQ(picked["on"], lastList[1000 % lastList.size()]["on"]);
  for (const auto& b : lastList) EXPECT_EQ(b["on"].get<std::string>().rfind("Canvas/", 0), 0u) << b;
}

// Fuel running out: a player past ten won stages pays a stage's fuel at its start, also when
// leaving it from the pause menu; with the tank empty START says why and no stage starts. A point
// comes back after 5 minutes on the menu, and another relaunch later for each whole 5 minutes
// the game was closed.
TEST_F(MenuFlowE2E, StagesStartedUntilTheFuelRunsOutThenItComesBackWithTheClock) {
  MakeProfile(11, 2);
  std::string script;
  auto tap = [&](double rt, const std::string& on) {
    script += "{\"rt\": " + std::to_string(rt) + ", \"touch\": \"tap\", \"on\": \"" + on + "\"}\n";
  };
  for (int i = 0; i < 3; ++i) {
    const double t = 1.0 + i * 9.0;
    tap(t, "Canvas/UIStageSelectPanel/Wheel/Place0/0");
    tap(t + 1.5, "Canvas/UIStageSelectPanel/CardHolder/StageCard/PlayBtn");
    tap(t + 5.0, "Canvas/UIGamePanel/Top/BtnPause");
    tap(t + 6.0, "Canvas/UIPausePanel/Card/BtnExit");
  }
  // The alert's OK, then 5 minutes on the menu (the top bar came up at 14.14 s).
  tap(21.0, "Canvas/AlertPanel/Card/BtnOk");
  tap(316.0, "Canvas/UITopPanel/Btn2");
  int code = -1;
  const auto ev = Play(script, "", code);
  EXPECT_EQ(code, 0);
  std::vector<int> fuel;
  for (const auto& e : EventsOf(ev, "fuel")) fuel.push_back(e["fuel"].get<int>());
  EXPECT_EQ(fuel, (std::vector<int>{2, 1, 0, 1}));
  EXPECT_EQ(EventsOf(ev, "stage").size(), 2u);
  const auto alerts = EventsOf(ev, "alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0]["text"].get<std::string>().find("Not enough fuel"), std::string::npos);
  const auto back = EventsOf(ev, "fuel").back();
  EXPECT_NEAR(back["t"].get<double>(), 314.14, 0.1);

  // Closed for 12.5 minutes: two points more.
  const auto again = Play("{\"rt\": 1.0, \"touch\": \"tap\", \"on\": \"Canvas/UITopPanel/Btn2\"}\n", "--clock-ahead 750", code);
  EXPECT_EQ(code, 0);
  fuel.clear();
  for (const auto& e : EventsOf(again, "fuel")) fuel.push_back(e["fuel"].get<int>());
  EXPECT_EQ(fuel, (std::vector<int>{1, 3}));
}

}  // namespace
