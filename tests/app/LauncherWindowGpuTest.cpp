// Needs a window (the offscreen video driver is enough); skips without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/Launch.h"

using fr::test::Launch;
using fr::test::Outcome;

namespace {
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}
}  // namespace

// A window run on the real clock prints, with --events, the same event lines as a headless run
// (the browser build reads them on its console), and one "ready" line at the menu's first frame
// that takes taps; without --events it prints none of them.
TEST(Launcher, AWindowWithEventsPrintsTheEventLinesAndTheFirstInteractiveFrame) {
  const std::string dir = ::testing::TempDir() + "fr_events_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  Outcome r = Launch("--events --frames 40 --tutorial-done --data-dir " + dir);
  if (r.out.find("No window could be opened") != std::string::npos) GTEST_SKIP() << "no window here";
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("{\"event\":\"scene\",\"scene\":\"Main\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"event\":\"panel\",\"push\":\"STAGESELECT_PANEL\""), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "\"event\":\"ready\""), 1u) << r.out;
  EXPECT_NE(r.out.find("\"event\":\"ready\",\"frames\":"), std::string::npos) << r.out;
  EXPECT_LT(r.out.find("\"push\":\"STAGESELECT_PANEL\""), r.out.find("\"event\":\"ready\"")) << r.out;
  EXPECT_EQ(r.out.find("\"event\":\"summary\""), std::string::npos) << "a window run prints no summary\n" << r.out;

  Outcome quiet = Launch("--frames 20 --tutorial-done --data-dir " + dir);
  ASSERT_EQ(quiet.code, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("\"event\""), std::string::npos) << quiet.out;
  std::filesystem::remove_all(dir);
}
