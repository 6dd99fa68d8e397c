#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace fr {

// Timed input for tests and demos, replayed through the same path as real input. A file of JSON
// lines, times in seconds from the start of replay, positions in pixels from the bottom-left:
//   {"t":1.5, "phase":"began", "x":100, "y":200}           touch (also "moved", "ended",
//   {"t":1.6, "phase":"ended", "x":300, "y":200, "finger":0}  "canceled"; finger defaults to 0)
//   {"t":2.0, "key":"Escape", "phase":"press"}              "down", "up", or "press" (down, then up
//                                                           on the next frame)
//   {"t":2.5, "mouse":"down", "x":10, "y":10, "button":0}   "down", "up", "move"
//   {"t":9.0, "quit":true}
// Blank lines and lines starting with '#' or "//" are skipped. Events are kept in time order.
class InputScript {
 public:
  struct Timed {
    float time;
    InputEvent event;
  };

  // Null, with the first bad line named in `error`, when a line cannot be read.
  static std::shared_ptr<InputScript> Parse(const std::string& text, std::string* error = nullptr);
  static std::shared_ptr<InputScript> Load(const std::string& path, std::string* error = nullptr);

  const std::vector<Timed>& events() const { return events_; }
  float length() const { return events_.empty() ? 0.0f : events_.back().time; }

 private:
  std::vector<Timed> events_;
};

}  // namespace fr
