// Faults found by playing every stage with seeded random scripts (scripts/play-sweep.sh), each
// pinned by the smallest run that showed it.
#include <gtest/gtest.h>

#include <string>

#include "DriveTrace.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using fr::test::EventLines;
using nlohmann::json;

std::string Game() { return std::string(FR_BINARY_DIR) + "/src/app/farerush"; }

// A run paused by a tap with game-time touches still to come in its script: the game clock
// stands still while paused, so those touches can never come. The run ends ten seconds after the
// pause like any run left paused, instead of waiting for them for ever.
TEST(PlaySweepE2E, APausedRunWithGameTimeTouchesLeftStillEnds) {
  fr::test::TempDir dir;
  const std::string script = dir.Write("s.jsonl",
                                       "{\"t\": 8.0, \"touch\": \"tap\", \"on\": \"Canvas/UIGamePanel/Top/BtnPause\"}\n"
                                       "{\"t\": 20.0, \"touch\": \"tap\", \"at\": [540, 1000]}\n");
  // `timeout` ends a run that hangs, so the test fails rather than stalls.
  const fr::test::Outcome r = fr::test::trace_detail::LaunchProgram(
      "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen timeout 60 " + Game(),
      "--headless --stage 1 --script " + script + " --data-dir " + dir.Join("data") + " 2>/dev/null");
  ASSERT_EQ(r.code, 0) << "the paused run did not end (124: killed by the timeout)";
  bool paused = false, summary = false;
  for (const json& e : EventLines(r.out)) {
    paused = paused || (e.value("event", "") == "pause" && e.value("paused", false));
    summary = summary || e.value("event", "") == "summary";
  }
  EXPECT_TRUE(paused);
  EXPECT_TRUE(summary);
}

}  // namespace
