#pragma once
#include "app/Options.h"

namespace fr {

// The launcher's run modes: a window, a headless run on the fixed clock, an offscreen
// screenshot, and a benchmark run that prints per-frame figures.
class App {
 public:
  explicit App(const Options& opt) : opt_(opt) {}
  int Run();

 private:
  int RunHeadless();
  int RunWindow();
  int RunScreenshot();
  int RunBench();
  int RunUiGallery();
  // Loads what the run plays; returns the number of frames it wants (0: nothing to play).
  int LoadContent();

  Options opt_;
};

}  // namespace fr
