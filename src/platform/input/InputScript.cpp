/*
 * Turns the text of an input script into a time-sorted list of events. Load reads the file and
 * passes its text to Parse, which goes line by line and lets ReadLine check each JSON object and
 * append its events. The first bad line ends the whole parse with null, so a caller never gets
 * half a script. Input later walks the list by index from the front, which is why it has to be
 * sorted.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/KeyCode.h"

namespace fr {

namespace {
// Returns false in all cases, so a check can report and leave in one statement. A null error just
// drops the message.
bool Fail(std::string* error, int line, const std::string& why) {
  if (error) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// Appends one event, or two for a key press. The order of the checks matters: key lines also carry
// "phase", so "key" has to be tested before the touch branch.
bool ReadLine(const nlohmann::json& j, int line, std::vector<InputScript::Timed>& out, std::string* error) {
  using K = InputEvent::Kind;
  if (!j.is_object()) return Fail(error, line, "not a JSON object");
  if (!j.contains("t") || !j["t"].is_number()) return Fail(error, line, "no time \"t\"");
  const float t = j["t"].get<float>();
  // Checked after the conversion to float, because a valid JSON number such as 1e39 is too large
  // for one.
  if (!std::isfinite(t) || t < 0) return Fail(error, line, "bad time");
  auto pos = [&](Vector2& p) {
    if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) return false;
    p = {j["x"].get<float>(), j["y"].get<float>()};
    return std::isfinite(p.x) && std::isfinite(p.y);
  };
  if (j.value("quit", false)) {
    out.push_back({t, {K::Quit, 0, {}}});
    return true;
  }
  if (j.contains("key")) {
    if (!j["key"].is_string()) return Fail(error, line, "\"key\" must be a name");
    const KeyCode k = KeyCodeFromName(j["key"].get<std::string>().c_str());
    if (k == KeyCode::None) return Fail(error, line, "unknown key " + j["key"].get<std::string>());
    const std::string ph = j.value("phase", std::string("press"));
    const int code = static_cast<int>(k);
    // "press" matches both tests and adds a down and an up with the same time; Input holds the up
    // over to the next frame.
    if (ph == "down" || ph == "press") out.push_back({t, {K::KeyDown, code, {}}});
    if (ph == "up" || ph == "press") out.push_back({t, {K::KeyUp, code, {}}});
    if (ph != "down" && ph != "up" && ph != "press") return Fail(error, line, "key phase must be down, up or press");
    return true;
  }
  if (j.contains("mouse")) {
    const std::string m = j["mouse"].is_string() ? j["mouse"].get<std::string>() : "";
    Vector2 p;
    if (!pos(p)) return Fail(error, line, "mouse event without x and y");
    // The range is not checked here; for a button outside 0 to 2, Input takes the position and
    // ignores the press.
    const int b = j.value("button", 0);
    if (m == "down") out.push_back({t, {K::MouseDown, b, p}});
    else if (m == "up") out.push_back({t, {K::MouseUp, b, p}});
    else if (m == "move") out.push_back({t, {K::MouseMove, 0, p}});
    else return Fail(error, line, "mouse must be down, up or move");
    return true;
  }
  if (j.contains("phase")) {
    const std::string ph = j["phase"].is_string() ? j["phase"].get<std::string>() : "";
    Vector2 p;
    if (!pos(p)) return Fail(error, line, "touch without x and y");
    const int finger = j.value("finger", 0);
    if (finger < 0) return Fail(error, line, "bad finger");
    K k;
    if (ph == "began") k = K::TouchBegan;
    else if (ph == "moved") k = K::TouchMoved;
    else if (ph == "ended") k = K::TouchEnded;
    else if (ph == "canceled") k = K::TouchCanceled;
    else return Fail(error, line, "touch phase must be began, moved, ended or canceled");
    out.push_back({t, {k, finger, p}});
    return true;
  }
  return Fail(error, line, "neither a touch, a key, a mouse event nor quit");
}
}  // namespace

std::shared_ptr<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
  auto s = std::make_shared<InputScript>();
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number in an error matches the line in the file, starting at
    // 1.
    ++n;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "//") == 0) continue;
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      Fail(error, n, "malformed JSON");
      return nullptr;
    }
    if (!ReadLine(j, n, s->events_, error)) return nullptr;
  }
  // The sort must be stable: the two halves of a "press" share one time, and the down has to stay
  // ahead of the up.
  std::stable_sort(s->events_.begin(), s->events_.end(), [](const Timed& a, const Timed& b) { return a.time < b.time; });
  return s;
}

std::shared_ptr<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  // Binary mode may leave a carriage return at the end of a line; Parse counts it as blank space.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

}  // namespace fr
