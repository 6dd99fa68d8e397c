#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/InputEvent.h"

namespace fr {

// The timed touches of a stage-run script, in pixels of the 1080 x 1920 portrait reference
// screen with the origin at the bottom-left, replayed as finger 0 through the platform's input
// queue (so the game sees them exactly as a real finger):
//   {"t": 9.0, "touch": "swipe", "from": [540, 900], "to": [300, 880], "ms": 120}
//   {"t": 12.0, "touch": "hold", "at": [800, 1000], "ms": 900}
//   {"t": 14.0, "touch": "tap", "at": [300, 700]}
// A swipe goes down at `from`, moves in even steps and lifts at `to` after `ms`; a hold goes
// down and lifts at the same point after `ms`; a tap lifts after 50 ms. Times are game seconds.
class ScriptedTouches {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // Reads one script line holding "touch"; false with `error` naming what is wrong.
  bool Add(const nlohmann::json& line, std::string& error);
  // Hands every event due by game time `now` to the input queue, scaled to a screen of
  // `width` x `height` pixels. Call before Input::BeginFrame.
  void InjectDue(float now, int width, int height);
  bool empty() const { return events_.empty(); }
  size_t pending() const { return events_.size() - next_; }
  // The time of the last event (0 when there is none).
  float lastTime() const;

 private:
  struct Timed {
    float t;
    InputEvent event;  // position in reference pixels
  };
  void Push(float t, InputEvent::Kind kind, float x, float y);

  std::vector<Timed> events_;
  size_t next_ = 0;
  bool sorted_ = true;
};

}  // namespace fr
