#pragma once
#include <functional>
#include <string>
#include <utility>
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
//   {"rt": 3.5, "touch": "tap", "on": "Canvas/UIBrakePanel/BtnBrake"}
// A swipe goes down at `from`, moves in even steps and lifts at `to` after `ms`; a hold goes
// down and lifts at the same point after `ms`; a tap lifts after 50 ms. "t" is in game seconds;
// "rt" in real (unscaled) seconds since the run started, so that a touch still comes on time
// while the game is paused or slowed down. A tap "on" an object (a path of active objects from
// the root) lands on the centre of its rectangle as the screen shows it at the moment the
// finger goes down; when the object is missing or hidden then, the tap is refused (reported,
// and nothing is touched). Two forms for sweeps of the menus:
//   {"rt": 4.0, "touch": "tap", "pick": 7}   the (7 mod n)-th of the n buttons shown then
//   {"rt": 5.0, "touch": "back"}             the phone's back key (Escape), pressed and let go
// The buttons shown come from `picker`; with none shown (or no picker) the tap is refused.
class ScriptedTouches {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // A tap "on" an object that could not be made: the object's path and why.
  using RefusedTap = std::function<void(const std::string& on, const char* why)>;
  // A tap "on" an object that went down: the path and the point in reference pixels.
  using PlacedTap = std::function<void(const std::string& on, float x, float y)>;

  // Reads one script line holding "touch"; false with `error` naming what is wrong.
  bool Add(const nlohmann::json& line, std::string& error);
  // Hands every event due by game time `now` (and real time `realNow`, for "rt" lines) to the
  // input queue, scaled to a screen of `width` x `height` pixels. Call before Input::BeginFrame.
  void InjectDue(float now, float realNow, int width, int height);
  bool empty() const { return events_.empty(); }
  size_t pending() const;
  // The time of the last event on the game clock (0 when there is none); and the last on the
  // real clock.
  float lastTime() const;
  float lastRealTime() const;

  RefusedTap onRefused;
  PlacedTap onPlaced;
  // The paths and screen centres (pixels) of the buttons a finger could press now, in a fixed
  // order; for "pick" taps.
  using Picker = std::function<std::vector<std::pair<std::string, Vector2>>(int width, int height)>;
  Picker picker;

 private:
  struct Timed {
    float t;
    bool real;         // on the unscaled clock
    InputEvent event;  // position in reference pixels
    int target = -1;   // index into targets_ for a tap on an object
  };
  struct Target {
    std::string path;
    int pick = -1;        // a "pick" tap: the index among the buttons shown
    bool placed = false;  // went down; its lift uses the same point
    bool refused = false;
    Vector2 at;           // screen pixels
  };
  void Push(float t, bool real, InputEvent::Kind kind, float x, float y, int target = -1);
  // Where the object of `target` is on the screen now; false (refused) when it is not shown.
  bool Place(Target& target, int width, int height);
  void InjectQueue(std::vector<Timed>& queue, size_t& next, bool& sorted, float now, int width, int height);

  std::vector<Timed> events_, realEvents_;
  std::vector<Target> targets_;
  size_t next_ = 0, realNext_ = 0;
  bool sorted_ = true, realSorted_ = true;
};

}  // namespace fr
