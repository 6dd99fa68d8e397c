#pragma once
#include <string>

namespace fr::test {

// The figures `farerush --bench` prints at the end of a stage run, read back from its output.
struct BenchReport {
  bool found = false;       // the report was in the output
  bool gpu = false;         // drawn with OpenGL (else the null renderer)
  int steadyFrames = -1;    // frames held to no allocation
  int allocatingSteady = -1;
  std::string steadyLine;   // the line itself, for failure messages
  double peakRssMb = -1;
};
BenchReport ReadBenchReport(const std::string& output);

}  // namespace fr::test
