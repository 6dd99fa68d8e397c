// Rendering a real stage with OpenGL (offscreen is enough; skips without a context): steady
// frames allocate nothing there either. Peak memory is a benchmark figure (`--bench` prints it,
// docs/performance.md holds it), not asserted here: a sanitizer build's shadow memory alone is
// several times a phone's budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/BenchReport.h"
#include "support/Launch.h"

using fr::test::BenchReport;
using fr::test::Launch;

TEST(SteadyFrames, AShippedStageRendersWithoutAllocating) {
  const std::string dir = ::testing::TempDir() + "fr_allocgl_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The taxi moves off at frame ~350; the 250 frames of driving after that hold well over 100
  // steady ones.
  const auto out = Launch("--bench --frames 600 --stage 1 --data-dir " + dir);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(out.code, 0) << out.out;
  const BenchReport r = fr::test::ReadBenchReport(out.out);
  ASSERT_TRUE(r.found) << out.out;
  if (!r.gpu) GTEST_SKIP() << "no OpenGL context here";
  EXPECT_GE(r.steadyFrames, 100) << r.steadyLine;
  EXPECT_EQ(r.allocatingSteady, 0) << r.steadyLine;
  EXPECT_EQ(r.physicsOnlySteady, 0) << r.steadyLine;
  EXPECT_GT(r.peakRssMb, 0) << "the report must carry the peak resident memory";
}
