#include "app/ScriptedTouches.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"

namespace fr {

namespace {
using json = nlohmann::json;

bool ReadPoint(const json& line, const char* key, float& x, float& y, std::string& error) {
  if (!line.contains(key) || !line[key].is_array() || line[key].size() != 2 || !line[key][0].is_number() ||
      !line[key][1].is_number()) {
    error = std::string("\"") + key + "\" must be [x, y] in pixels of the 1080x1920 screen";
    return false;
  }
  x = line[key][0].get<float>();
  y = line[key][1].get<float>();
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x > ScriptedTouches::kReferenceWidth ||
      y > ScriptedTouches::kReferenceHeight) {
    error = std::string("\"") + key + "\" lies off the 1080x1920 screen";
    return false;
  }
  return true;
}

bool ReadMs(const json& line, float fallback, float& seconds, std::string& error) {
  if (!line.contains("ms")) {
    seconds = fallback;
    return true;
  }
  if (!line["ms"].is_number() || !(line["ms"].get<double>() > 0) || line["ms"].get<double>() > 600000) {
    error = "\"ms\" must be a positive number of milliseconds";
    return false;
  }
  seconds = line["ms"].get<float>() / 1000.0f;
  return true;
}
}  // namespace

void ScriptedTouches::Push(float t, InputEvent::Kind kind, float x, float y) {
  if (!events_.empty() && t < events_.back().t) sorted_ = false;
  events_.push_back({t, {kind, 0, {x, y}}});
}

bool ScriptedTouches::Add(const json& line, std::string& error) {
  if (!line.contains("t") || !line["t"].is_number() || !(line["t"].get<double>() >= 0)) {
    error = "a touch needs \"t\", its time in seconds";
    return false;
  }
  const float t = line["t"].get<float>();
  const std::string kind = line["touch"].is_string() ? line["touch"].get<std::string>() : "";
  using K = InputEvent::Kind;
  if (kind == "swipe") {
    float x0, y0, x1, y1, d;
    if (!ReadPoint(line, "from", x0, y0, error) || !ReadPoint(line, "to", x1, y1, error) || !ReadMs(line, 0.12f, d, error)) {
      return false;
    }
    Push(t, K::TouchBegan, x0, y0);
    // A move every frame or so, as a finger reports them.
    const int steps = std::max(1, static_cast<int>(std::floor(d / 0.02f)));
    for (int i = 1; i < steps; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(steps);
      Push(t + d * u, K::TouchMoved, x0 + (x1 - x0) * u, y0 + (y1 - y0) * u);
    }
    Push(t + d, K::TouchEnded, x1, y1);
  } else if (kind == "hold" || kind == "tap") {
    float x, y, d;
    if (!ReadPoint(line, "at", x, y, error) || !ReadMs(line, kind == "tap" ? 0.05f : 0.9f, d, error)) return false;
    Push(t, K::TouchBegan, x, y);
    Push(t + d, K::TouchEnded, x, y);
  } else {
    error = "\"touch\" must be \"swipe\", \"hold\" or \"tap\"";
    return false;
  }
  return true;
}

float ScriptedTouches::lastTime() const {
  float last = 0;
  for (const Timed& e : events_) last = std::max(last, e.t);
  return last;
}

void ScriptedTouches::InjectDue(float now, int width, int height) {
  if (!sorted_) {
    std::stable_sort(events_.begin() + static_cast<long>(next_), events_.end(),
                     [](const Timed& a, const Timed& b) { return a.t < b.t; });
    sorted_ = true;
  }
  const float sx = static_cast<float>(width) / kReferenceWidth, sy = static_cast<float>(height) / kReferenceHeight;
  while (next_ < events_.size() && events_[next_].t <= now + 1e-4f) {
    InputEvent e = events_[next_++].event;
    e.position = {e.position.x * sx, e.position.y * sy};
    Input::Inject(e);
  }
}

}  // namespace fr
