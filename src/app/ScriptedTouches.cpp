/*
 * Expands scripted touches into timed input events and hands them to the input queue when their
 * clock reaches them. Add checks a line and, through Push, files its events in one of two queues,
 * one per clock; InjectDue drains both through InjectQueue. Plain points are scaled to the screen
 * on the way out, while taps on objects or picked buttons carry an index into targets_, which
 * Place resolves when the finger goes down. Each queue has a cursor and a sorted flag, and events
 * handed out stay in it.
 */
#include "app/ScriptedTouches.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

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

// The fallback is in seconds but the script's value is in milliseconds: 120 gives 0.12. Zero is
// refused, as is anything above 600000, ten minutes.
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

// Only notes that the order broke; InjectQueue sorts later. A swipe at 9.0 lasting 120 ms ends at
// 9.12, so a tap added next at 9.05 clears the flag. With a target, x and y go unused.
void ScriptedTouches::Push(float t, bool real, InputEvent::Kind kind, float x, float y, int target) {
  std::vector<Timed>& q = real ? realEvents_ : events_;
  bool& sorted = real ? realSorted_ : sorted_;
  if (!q.empty() && t < q.back().t) sorted = false;
  q.push_back({t, real, {kind, 0, {x, y}}, target});
}

// Each check of a line comes before its first Push, so a refused line leaves the queues and
// targets_ untouched. The caller must make sure "touch" is there, as ReadScript does: reading an
// absent key of a const json is undefined.
bool ScriptedTouches::Add(const json& line, std::string& error) {
  const bool real = line.contains("rt");
  if (real && line.contains("t")) {
    error = "a touch has either \"t\" (game seconds) or \"rt\" (real seconds), not both";
    return false;
  }
  const char* clock = real ? "rt" : "t";
  if (!line.contains(clock) || !line[clock].is_number() || !(line[clock].get<double>() >= 0) ||
      !std::isfinite(line[clock].get<double>())) {
    error = real ? "\"rt\" must be the real time in seconds since the run started"
                 : "a touch needs \"t\", its time in seconds";
    return false;
  }
  const float t = line[clock].get<float>();
  const std::string kind = line["touch"].is_string() ? line["touch"].get<std::string>() : "";
  using K = InputEvent::Kind;
  if ((line.contains("on") || line.contains("pick")) && kind != "tap") {
    error = "\"on\" is for taps: a swipe or hold goes by points";
    return false;
  }
  if (kind == "swipe") {
    float x0, y0, x1, y1, d;
    if (!ReadPoint(line, "from", x0, y0, error) || !ReadPoint(line, "to", x1, y1, error) || !ReadMs(line, 0.12f, d, error)) {
      return false;
    }
    Push(t, real, K::TouchBegan, x0, y0);
    // A move every frame or so, as a finger reports them.
    const int steps = std::max(1, static_cast<int>(std::floor(d / 0.02f)));
    // The press and the lift cover both ends, so only the points between are added. A 110 ms swipe
    // has 5 steps and 4 moves, 22 ms apart; a 30 ms one has a single step and no moves.
    for (int i = 1; i < steps; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(steps);
      Push(t + d * u, real, K::TouchMoved, x0 + (x1 - x0) * u, y0 + (y1 - y0) * u);
    }
    Push(t + d, real, K::TouchEnded, x1, y1);
  } else if (kind == "back") {
    for (const auto& [at, key] : {std::pair{t, K::KeyDown}, std::pair{t + 0.05f, K::KeyUp}}) {
      Push(at, real, key, 0, 0);
      (real ? realEvents_ : events_).back().event.id = static_cast<int>(KeyCode::Escape);
    }
  } else if (kind == "tap" && line.contains("pick")) {
    if (!line["pick"].is_number_integer() || line["pick"].get<long long>() < 0 || line["pick"].get<long long>() > 1000000) {
      error = "\"pick\" must be a whole number from 0, the index among the buttons shown";
      return false;
    }
    if (line.contains("at") || line.contains("on")) {
      error = "a \"pick\" tap names no point or object";
      return false;
    }
    float d;
    if (!ReadMs(line, 0.05f, d, error)) return false;
    Target target;
    target.pick = line["pick"].get<int>();
    targets_.push_back(std::move(target));
    // An index rather than a pointer, as targets_ may move its elements when it grows. Press and
    // lift share it, so the lift lands where the press did even if the button has moved.
    const int index = static_cast<int>(targets_.size()) - 1;
    Push(t, real, K::TouchBegan, 0, 0, index);
    Push(t + d, real, K::TouchEnded, 0, 0, index);
  } else if (kind == "tap" && line.contains("on")) {
    if (!line["on"].is_string() || line["on"].get<std::string>().empty()) {
      error = "\"on\" must be the path of an object, \"Canvas/Panel/Button\"";
      return false;
    }
    if (line.contains("at")) {
      error = "a tap goes \"at\" a point or \"on\" an object, not both";
      return false;
    }
    float d;
    if (!ReadMs(line, 0.05f, d, error)) return false;
    Target target;
    target.path = line["on"].get<std::string>();
    targets_.push_back(std::move(target));
    const int index = static_cast<int>(targets_.size()) - 1;
    Push(t, real, K::TouchBegan, 0, 0, index);
    Push(t + d, real, K::TouchEnded, 0, 0, index);
  } else if (kind == "hold" || kind == "tap") {
    float x, y, d;
    if (!ReadPoint(line, "at", x, y, error) || !ReadMs(line, kind == "tap" ? 0.05f : 0.9f, d, error)) return false;
    Push(t, real, K::TouchBegan, x, y);
    Push(t + d, real, K::TouchEnded, x, y);
  } else {
    error = "\"touch\" must be \"swipe\", \"hold\", \"tap\" or \"back\"";
    return false;
  }
  return true;
}

size_t ScriptedTouches::pending() const { return events_.size() - next_ + realEvents_.size() - realNext_; }

// Scans the whole queue, which may be unsorted, and includes events already handed out, so the
// answer does not shrink as the run goes on.
float ScriptedTouches::lastTime() const {
  float last = 0;
  for (const Timed& e : events_) last = std::max(last, e.t);
  return last;
}

float ScriptedTouches::lastRealTime() const {
  float last = 0;
  for (const Timed& e : realEvents_) last = std::max(last, e.t);
  return last;
}

// Stores the point in screen pixels but reports it in reference pixels: x 135 on a screen 540 wide
// is reported as 270.
bool ScriptedTouches::Place(Target& target, int width, int height) {
  if (target.pick >= 0) {
    // No picker gives an empty list too, so both cases meet the refusal below, which also keeps
    // the modulo from dividing by zero.
    const auto shown = picker ? picker(width, height) : decltype(picker(width, height)){};
    if (shown.empty()) {
      if (onRefused) onRefused("pick " + std::to_string(target.pick), "no button is shown");
      return false;
    }
    const auto& chosen = shown[static_cast<size_t>(target.pick) % shown.size()];
    target.path = chosen.first;
    target.at = chosen.second;
    if (onPlaced) {
      onPlaced(target.path, target.at.x * kReferenceWidth / static_cast<float>(width),
               target.at.y * kReferenceHeight / static_cast<float>(height));
    }
    return true;
  }
  GameObject* go = GameObject::Find(target.path);
  if (!go || !go->activeInHierarchy()) {
    if (onRefused) onRefused(target.path, go ? "the object is hidden" : "no such object is shown");
    return false;
  }
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) {
    if (onRefused) onRefused(target.path, "the object is not on a canvas");
    return false;
  }
  // Where the screen shows it now, not where the last drawn frame had it.
  UISystem::UpdateLayout();
  const Rect b = rt->screenBounds();
  const Vector2 c{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
  if (!(b.width > 0 && b.height > 0) || c.x < 0 || c.y < 0 || c.x > static_cast<float>(width) ||
      c.y > static_cast<float>(height)) {
    if (onRefused) onRefused(target.path, "the object is off the screen");
    return false;
  }
  target.at = c;
  if (onPlaced) {
    onPlaced(target.path, c.x * kReferenceWidth / static_cast<float>(width),
             c.y * kReferenceHeight / static_cast<float>(height));
  }
  return true;
}

void ScriptedTouches::InjectQueue(std::vector<Timed>& queue, size_t& next, bool& sorted, float now, int width,
                                  int height) {
  // Sorts only what is still to come, so the cursor stays valid. Stability matters: events with
  // equal times keep the order they were added in, a press ahead of its own lift.
  if (!sorted) {
    std::stable_sort(queue.begin() + static_cast<long>(next), queue.end(),
                     [](const Timed& a, const Timed& b) { return a.t < b.t; });
    sorted = true;
  }
  const float sx = static_cast<float>(width) / kReferenceWidth, sy = static_cast<float>(height) / kReferenceHeight;
  // The margin keeps an event from slipping to the next frame when rounding leaves the clock a
  // hair short of its time.
  while (next < queue.size() && queue[next].t <= now + 1e-4f) {
    const Timed& due = queue[next++];
    InputEvent e = due.event;
    if (due.target >= 0) {
      Target& target = targets_[static_cast<size_t>(due.target)];
      if (e.kind == InputEvent::Kind::TouchBegan) {
        target.placed = Place(target, width, height);
        target.refused = !target.placed;
      }
      // The press comes first in the queue and has set this, so a refused tap's lift is dropped as
      // well.
      if (target.refused) continue;  // neither down nor up
      e.position = target.at;
    } else {
      e.position = {e.position.x * sx, e.position.y * sy};
    }
    Input::Inject(e);
  }
}

// The queues are not merged by time: when both have events due in one call, those on the game
// clock go in first.
void ScriptedTouches::InjectDue(float now, float realNow, int width, int height) {
  InjectQueue(events_, next_, sorted_, now, width, height);
  InjectQueue(realEvents_, realNext_, realSorted_, realNow, width, height);
}

}  // namespace fr
