#pragma once
#include <string>

namespace fr::test {

// The figures `farerush --bench` prints at the end of a stage run, read back from its output.
struct BenchReport {
  bool found = false;       // the report was in the output
  bool gpu = false;         // drawn with OpenGL (else the null renderer)
  int steadyFrames = -1;    // frames held to no allocation
  int allocatingSteady = -1;
  int physicsOnlySteady = -1;  // steady frames whose only allocations were the physics engine's
  std::string steadyLine;   // the line itself, for failure messages
  int carHits = -1;         // hits on cars in the run, and in steady frames
  int steadyCarHits = -1;
  double peakRssMb = -1;
};
BenchReport ReadBenchReport(const std::string& output);

}  // namespace fr::test
