// A steady frame of a real stage (the taxi driving on, no event of the run) allocates nothing on
// the heap, the physics engine's blocks included: the game's benchmark mode counts every
// allocation of every frame with the platform's allocation counter and says how many steady
// frames allocated, and how many of the taxi's hits on cars fell in steady frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/BenchReport.h"
#include "support/Launch.h"

using fr::test::BenchReport;
using fr::test::Launch;

TEST(SteadyFrames, AShippedStageDrivesWithoutAllocatingHeadless) {
  const std::string dir = ::testing::TempDir() + "fr_alloc_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The player changing lanes and firing nitro: the moves themselves are events, the driving
  // between them must stay quiet.
  const std::string script = dir + "/moves.jsonl";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"t\": 9.0, \"send\": \"ChangeLine\", \"args\": [true, false]}\n"
               "{\"t\": 12.0, \"send\": \"SpeedUp\"}\n"
               "{\"t\": 15.0, \"send\": \"ChangeLine\", \"args\": [false, false]}\n", f);
    std::fclose(f);
  }
  struct Run {
    std::string args;
    bool hitsACar;  // a hit on a car falls in a steady frame
  };
  const Run runs[] = {
      {"--stage 1 --frames 1100", false},
      // Another map, with the moves above and, at 41 s, a small car knocked off the road
      // (punches, sparks, a cheer, the car destroyed).
      {"--stage 7 --frames 2100 --script " + script, true},
      // A big car running into the back of the taxi at 42 s (the rebound).
      {"--stage 4 --frames 2150", true},
      // The tutorial (the guide's animations) and the crush stage (traffic all around the taxi:
      // new contact pairs every few seconds).
      {"--stage 10000 --frames 1100", false},
      {"--stage 10001 --frames 1100", false},
  };
  for (const Run& run : runs) {
    const auto out = Launch("--headless --bench " + run.args + " --data-dir " + dir);
    ASSERT_EQ(out.code, 0) << out.out;
    const BenchReport r = fr::test::ReadBenchReport(out.out);
    ASSERT_TRUE(r.found) << out.out;
    EXPECT_GE(r.steadyFrames, 400) << run.args << ": too few steady frames to tell\n" << r.steadyLine;
    EXPECT_EQ(r.allocatingSteady, 0) << run.args << ":\n" << r.steadyLine;
    EXPECT_EQ(r.physicsOnlySteady, 0) << run.args << ":\n" << r.steadyLine;
    if (run.hitsACar) {
      EXPECT_GE(r.steadyCarHits, 1) << run.args << ": the hit this run is for did not happen";
    }
  }
  std::filesystem::remove_all(dir);
}
