#pragma once
#include <memory>

#include "app/FrameRun.h"
#include "app/Options.h"

namespace fr {

// The launcher's run modes: a window, a headless run on the fixed clock, an offscreen
// screenshot, and a benchmark run that prints per-frame figures.
class App {
 public:
  explicit App(const Options& opt) : opt_(opt) {}
  int Run();

  // For a caller that runs the frames itself (the browser's frame callback): the whole game or
  // a stage, started, with the same fall-back to headless as Run when no window opens. Null, with
  // the exit code in `rc`, when the run ended before its first frame or is a mode without frames
  // of its own (those run to their end here).
  std::unique_ptr<FrameRun> StartFrameRun(int& rc);
  // Whether the run StartFrameRun gave plays on the real clock in a window (else on the fixed
  // clock, as fast as it can).
  bool windowed() const { return windowed_; }

 private:
  int RunHeadless();
  int RunWindow();
  int RunScreenshot();
  int RunBench();
  int RunUiGallery();
  // Loads what the run plays; returns the number of frames it wants (0: nothing to play).
  int LoadContent();

  Options opt_;
  bool windowed_ = false;
};

}  // namespace fr
