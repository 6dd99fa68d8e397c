// The whole game driven as the menu sweep (scripts/flow_sweep.py) drives it: taps on the buttons
// the game lists as shown ("pick" taps and --list-buttons), the back key, a launch that ends with
// a stage paused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

}  // namespace
