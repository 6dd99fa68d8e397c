// Runs the real game executable the way a player or a script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/Launch.h"

using fr::test::Launch;
using fr::test::Outcome;

TEST(Launcher, BadCommandLinesGetTheUsageAndExitCode2) {
  for (const char* bad : {"--bogus", "--frames", "--frames -3", "--seed abc", "--at soon", "--screenshot x.png --at nan",
                          "--screenshot x.png --at inf", "--screenshot x.png --at -1"}) {
    Outcome r = Launch(bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.out.find("usage: farerush"), std::string::npos) << bad;
  }
  Outcome help = Launch("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
}

TEST(Launcher, HeadlessDemoReportsTheRunInOrder) {
  const std::string dir = ::testing::TempDir() + "fr_launcher_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  const std::string common = " --data-dir " + dir;
  Outcome r = Launch("--headless --engine-demo --seed 7" + common);
  ASSERT_EQ(r.code, 0) << r.out;
  const auto at = [&](const char* s) { return r.out.find(s); };
  ASSERT_NE(at("Taxi: Awake"), std::string::npos) << r.out;
  EXPECT_LT(at("Taxi: Awake"), at("Taxi: Start"));
  EXPECT_LT(at("Taxi: Start"), at("Taxi: first Update"));
  // The delayed call is due 2 s of game time after Start (at 0.02 s), with half speed from
  // 1.02 s: it fires in the first frame at or past game time 2.02 s, 3.02 s of real time.
  EXPECT_NE(at("[frame  151  game  2.02s  real  3.02s]  director: Announce fired"), std::string::npos) << r.out;
  EXPECT_NE(at("routine: go!"), std::string::npos);
  EXPECT_LT(at("tween: the taxi sets off"), at("tween: the taxi arrived at z = 20"));
  EXPECT_LT(at("destroying Coin"), at("Coin: OnDestroy"));
  EXPECT_NE(at("this is run 1, last roll"), std::string::npos) << r.out;
  // The same seed replays the same run; the settings store remembers the runs.
  Outcome again = Launch("--headless --engine-demo --seed 7" + common);
  EXPECT_NE(again.out.find("this is run 2, last roll"), std::string::npos) << again.out;
  EXPECT_EQ(Launch("--headless --engine-demo --frames 10 --seed 7" + common).code, 0);
  // The log file lives in the data folder.
  EXPECT_TRUE(std::filesystem::exists(dir + "/farerush.log"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));
  std::filesystem::remove_all(dir);
}

// Asked for what cannot be done, the game says why and exits with 2 rather than running and
// writing nothing: a screenshot due after the run ends, a folder given as the script.
TEST(Launcher, RunsThatCannotDoWhatWasAskedAreRefusedWithAMessage) {
  const std::string dir = ::testing::TempDir() + "fr_refuse_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string common = " --data-dir " + dir;
  const std::string png = dir + "/shot.png";
  struct Case {
    std::string args;
    const char* says;
  };
  const Case cases[] = {
      {"--screenshot " + png + " --stage 1 --at 50", "--at 50.00 is after the end of the run (40.00 s of game time)"},
      {"--screenshot " + png + " --stage 1 --frames 100 --at 2.5", "--at 2.50 is after the end of the run (2.00 s"},
      {"--headless --stage 1 --script " + dir, "is not a file"},
      {"--headless --ui-script " + dir, "is not a file"},
      {"--headless --script " + dir, "--script replays a stage run: give the stage with --stage"},
      {"--headless --stage 1 --play-again", "--play-again plays a stage over and over up to a frame count"},
      {"--headless --frames 100 --play-again", "--play-again plays a stage over and over up to a frame count"},
      {"--headless --stage 1 --frames 100 --play-again --trace " + dir + "/t.jsonl", "--trace follows one taxi"},
  };
  for (const Case& c : cases) {
    Outcome r = Launch(c.args + common);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_FALSE(std::filesystem::exists(png)) << c.args;
  }
  std::filesystem::remove_all(dir);
}
