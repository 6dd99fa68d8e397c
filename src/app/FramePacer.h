#pragma once
#include <chrono>

namespace fr {

// Holds a window's loop to the game's target frame rate (Time::targetFrameRate) when the display
// does not (no vsync, or a fast monitor): without it the loop spins as fast as it can, using a
// whole core for frames nobody sees. Call BeginFrame at the top of each frame and EndFrame once
// it is drawn; EndFrame sleeps away what is left of the frame's share of a second.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Seconds since the previous BeginFrame (since the pacer was made, on the first), for the
  // frame's step.
  float BeginFrame();
  void EndFrame();

 private:
  Clock::time_point start_ = Clock::now();
};

}  // namespace fr
