#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace fr {

// Per-frame figures of a benchmark run: one timed simulation step and one render per frame,
// then medians and 99th percentiles.
class FrameStats {
 public:
  // Steps the world by `dt`, renders, and records both times and the renderer's counts.
  void TimedFrame(float dt);
  void Print(FILE* out, const std::string& title) const;
  int frames() const { return static_cast<int>(simUs_.size()); }

 private:
  std::vector<double> simUs_, drawUs_, drawCalls_, triangles_;
};

}  // namespace fr
