#pragma once

namespace fr {

// A run of the game as a step per frame, with its state in the object rather than on a loop's
// stack: a native build loops over Frame itself (RunToEnd), the browser build hands Frame to the
// page's frame callback and calls Finish when it says the run is over. Both play the same frames.
class FrameRun {
 public:
  virtual ~FrameRun() = default;
  // One frame; false when the run is over (Frame is not called again).
  virtual bool Frame() = 0;
  // After the last frame: the run's last lines and tear-down; the exit code.
  virtual int Finish() = 0;
  int RunToEnd() {
    while (Frame()) {
    }
    return Finish();
  }
};

}  // namespace fr
