// A stage keeps only the atlas pages of the stage's group in texture memory. Played headless
// through the benchmark mode (which draws the UI with the null renderer), every screen a stage
// shows must draw from those pages only: the HUD, pause and its settings, the crush stage's
// brake mini-game, the tutorial's guide, the end screen and a stage played again after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::Launch;

namespace {

struct Case {
  const char* stage;
  int frames;
  const char* taps;    // script lines, may be empty
  const char* shown;   // part of an event line the run must print: the screen was really up
};

void PrintTo(const Case& c, std::ostream* os) { *os << "stage " << c.stage << ", " << c.frames << " frames"; }

class AtlasPagesE2E : public ::testing::TestWithParam<Case> {
 protected:
  fr::test::TempDir dir_;
};

TEST_P(AtlasPagesE2E, EveryScreenOfAStageDrawsFromTheStagesPagesOnly) {
  const Case& c = GetParam();
  std::filesystem::create_directories(dir_.Join("profile"));
  std::string args = std::string("--headless --bench --play-again --stage ") + c.stage + " --frames " +
                     std::to_string(c.frames) + " --data-dir " + fr::test::Quote(dir_.Join("profile"));
  if (*c.taps) args += " --script " + fr::test::Quote(dir_.Write("taps.jsonl", c.taps));
  const auto r = Launch(args);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("textures read again from their files while drawing 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.shown << " never came up\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, AtlasPagesE2E,
    ::testing::Values(
        // Pause, its settings, resume; the time runs out, the end screen, and the stage again.
        Case{"1", 3200,
             R"({"rt": 3.0, "touch": "tap", "on": "Canvas/UIGamePanel/Top/BtnPause"}
{"rt": 3.5, "touch": "tap", "on": "Canvas/UIPausePanel/Card/SoundRow/BtnSettings"}
{"rt": 4.0, "touch": "tap", "on": "Canvas/UISetPanel/Card/BtnOk"}
{"rt": 4.5, "touch": "tap", "on": "Canvas/UIPausePanel/Card/BtnResume"})",
             R"("push":"SET_PANEL")"},
        Case{"1", 3200, "", R"("again":1)"},
        Case{"10001", 3000, "", R"("push":"BRAKE_PANEL")"},
        Case{"10000", 1500, "", R"("event":"guide","phase":"show")"}),
    [](const ::testing::TestParamInfo<Case>& i) { return "Stage" + std::string(i.param.stage) + "_" + std::to_string(i.index); });

}  // namespace
