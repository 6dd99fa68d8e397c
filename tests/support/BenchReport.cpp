/*
 * Scans the output line by line and picks figures out of the lines whose wording matches, so their
 * order does not matter and a figure whose line is absent keeps its -1.
 */
#include "support/BenchReport.h"

#include <cstdio>
#include <sstream>

namespace fr::test {

BenchReport ReadBenchReport(const std::string& output) {
  BenchReport r;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("bench: ", 0) == 0) {
      r.found = true;
      r.gpu = line.find("renderer OpenGL") != std::string::npos;
    }
    if (std::sscanf(line.c_str(), " steady frames %d, allocating %d", &r.steadyFrames, &r.allocatingSteady) == 2) {
      r.steadyLine = line;
      // The physics count is an optional tail of the line; without it physicsOnlySteady stays at
      // -1, not 0.
      const size_t more = line.rfind("; ");
      if (more != std::string::npos) std::sscanf(line.c_str() + more, "; %d more with physics", &r.physicsOnlySteady);
    }
    std::sscanf(line.c_str(), " hits on cars %d, in steady frames %d", &r.carHits, &r.steadyCarHits);
    std::sscanf(line.c_str(), " memory peak RSS %lf", &r.peakRssMb);
  }
  return r;
}

}  // namespace fr::test
