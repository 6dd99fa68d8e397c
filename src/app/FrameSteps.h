#pragma once
#include <cstdint>

namespace fr {

struct Options;

// The frame lengths of a run on its own clock (headless, screenshots): the fixed 20 ms, or with
// --frame-ms long and uneven frames drawn from the run's seed, as a slow phone with hitches
// (or the browser on a software renderer) plays. The same seed gives the same frames, so a run
// that goes wrong on them replays.
class FrameSteps {
 public:
  explicit FrameSteps(const Options& opt);
  // Seconds of the next frame.
  float Next();
  bool uneven() const { return max_ > 0; }

 private:
  int min_ = 0, max_ = 0;  // milliseconds; 0: the fixed frame
  uint64_t state_ = 0;
};

}  // namespace fr
