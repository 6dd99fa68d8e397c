#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/FrameRun.h"
#include "app/Options.h"

namespace fr {

// `farerush --headless --stage ID [--script FILE]`: loads the stage's map, plays it on the fixed
// clock and prints one JSON line per event (state changes, road changes, HUD messages, lane
// changes, drifts, flights, panel pushes and back steps, the brake needle's steps, taps on named
// objects) and a last line with the run's summary. The script holds JSON lines
// of timed actions, {"t": 7.5, "send": "ChangeLine", "args": [true, false]}: a method sent by
// name to the taxi, as the gesture layer does; and timed touches (see ScriptedTouches),
// {"t": 9.0, "touch": "swipe", "from": [540, 900], "to": [300, 880], "ms": 120}, replayed through
// the platform's touch input to the taxi's gesture layer.
//
// The run is a frame step (FrameRun): the native loop and the browser's frame callback call the
// same Frame.
class StageRun : public FrameRun {
 public:
  explicit StageRun(const Options& opt);
  ~StageRun() override;
  // Headless on the fixed clock (the default), or in a window on the real clock with keyboard
  // controls, until the window closes.
  int Run(bool window = false);

  // Everything before the first frame; an exit code when the run ends there (-1: no window).
  std::optional<int> Start(bool window);
  bool Frame() override;
  int Finish() override;

 private:
  struct Live;
  Options opt_;
  std::unique_ptr<Live> live_;
};

}  // namespace fr
