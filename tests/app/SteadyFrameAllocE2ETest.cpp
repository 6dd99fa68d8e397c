// A steady frame of a real stage (the taxi driving on, nothing happening) allocates nothing on
// the heap: the game's benchmark mode counts every allocation of every frame with the
// platform's allocation counter and says how many steady frames allocated. (It names apart the
// frames whose only allocations are the physics engine's blocks for a new pair of shapes
// coming within reach; those are not held to zero here.)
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
  // Stage 1 plain, and stage 7 (another map) with the player changing lanes and firing nitro:
  // the moves themselves are events, the driving between them must stay quiet.
  const std::string script = dir + "/moves.jsonl";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"t\": 9.0, \"send\": \"ChangeLine\", \"args\": [true, false]}\n"
               "{\"t\": 12.0, \"send\": \"SpeedUp\"}\n"
               "{\"t\": 15.0, \"send\": \"ChangeLine\", \"args\": [false, false]}\n", f);
    std::fclose(f);
  }
  for (const std::string& args : {std::string("--stage 1"), "--stage 7 --script " + script}) {
    const auto out = Launch("--headless --bench --frames 1100 " + args + " --data-dir " + dir);
    ASSERT_EQ(out.code, 0) << out.out;
    const BenchReport r = fr::test::ReadBenchReport(out.out);
    ASSERT_TRUE(r.found) << out.out;
    EXPECT_GE(r.steadyFrames, 400) << args << ": too few steady frames to tell\n" << r.steadyLine;
    EXPECT_EQ(r.allocatingSteady, 0) << args << ":\n" << r.steadyLine;
  }
  std::filesystem::remove_all(dir);
}
