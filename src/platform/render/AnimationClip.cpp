/*
 * Builds clips from JSON, caches those loaded by path and samples their curves. FromJson checks
 * the data and leaves keys and events sorted by time, which the binary searches in KeyAfter and
 * AddEvent rely on. Load adds the cache and a default name on top of it. Cached clips are shared
 * between callers, so a change to one shows up for everyone who holds it.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/render/RenderResources.h"

namespace fr {

namespace {
std::unordered_map<std::string, std::shared_ptr<AnimationClip>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<AnimationClip>> c;
  return c;
}

// Index of the first key later than `t`. For keys at 0, 1 and 2, t = 1 gives 2, a time before 0
// gives 0, and t = 2 gives 3, the key count.
size_t KeyAfter(const std::vector<AnimationClip::Key>& k, float t) {
  return static_cast<size_t>(std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimationClip::Key& key) {
                               return v < key.time;
                             }) - k.begin());
}
}  // namespace

// Inserts after events of equal time, so events that share a time fire in the order they were
// added.
void AnimationClip::AddEvent(const AnimationEvent& e) {
  auto it = std::upper_bound(events.begin(), events.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(it, e);
}

Vector3 AnimationClip::SampleVector(const Curve& c, float t) {
  if (c.keys.empty()) return Vector3::zero();
  const size_t i = KeyAfter(c.keys, t);
  if (i == 0) return c.keys.front().value;
  if (i >= c.keys.size()) return c.keys.back().value;
  const Key& a = c.keys[i - 1];
  const Key& b = c.keys[i];
  const float span = b.time - a.time;
  // Keys at 0 and 2 sampled at 0.5 give a quarter of the way from the first to the second. The
  // times before the first key and from the last one on were handled above, so both neighbours
  // exist here.
  return Vector3::LerpUnclamped(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

// Finds its neighbours as SampleVector does, but turns between whole orientations instead of
// interpolating Euler angles.
Quaternion AnimationClip::SampleRotation(const Curve& c, float t) {
  if (c.keys.empty()) return Quaternion::identity();
  const size_t i = KeyAfter(c.keys, t);
  if (i == 0) return c.keys.front().rotation;
  if (i >= c.keys.size()) return c.keys.back().rotation;
  const Key& a = c.keys[i - 1];
  const Key& b = c.keys[i];
  const float span = b.time - a.time;
  return Quaternion::Slerp(a.rotation, b.rotation, span > 0 ? (t - a.time) / span : 1.0f);
}

// Returns null at the first problem found and puts the reason in `error` if given; a half-read
// clip is never returned.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (!j.is_object()) return fail("a clip must be a JSON object");
  auto c = std::make_shared<AnimationClip>();
  c->name = j.value("name", std::string());
  const std::string wrap = j.value("wrap", std::string("once"));
  if (wrap == "once") c->wrapMode = WrapMode::Once;
  else if (wrap == "loop") c->wrapMode = WrapMode::Loop;
  else if (wrap == "pingpong") c->wrapMode = WrapMode::PingPong;
  else if (wrap == "clamp") c->wrapMode = WrapMode::ClampForever;
  else return fail("unknown wrap \"" + wrap + "\"");
  // Tracks the latest key or event time. It starts at 0, so a clip with neither gets length 0.
  float last = 0;
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return fail("\"curves\" must be an array");
    for (const auto& cj : j["curves"]) {
      if (!cj.is_object()) return fail("a curve must be an object");
      Curve cv;
      cv.path = cj.value("path", std::string());
      const std::string prop = cj.value("property", std::string("position"));
      if (prop == "position") cv.property = Property::Position;
      else if (prop == "rotation") cv.property = Property::Rotation;
      else if (prop == "scale") cv.property = Property::Scale;
      else return fail("unknown property \"" + prop + "\"");
      if (!cj.contains("keys") || !cj["keys"].is_array()) return fail("a curve needs \"keys\"");
      for (const auto& kj : cj["keys"]) {
        if (!kj.is_array() || kj.size() != 4) return fail("a key is [t, x, y, z]");
        for (const auto& v : kj) {
          if (!v.is_number()) return fail("a key holds a non-number");
        }
        Key k{kj[0].get<float>(), {kj[1].get<float>(), kj[2].get<float>(), kj[3].get<float>()}, Quaternion::identity()};
        // Converted once at load, so sampling needs no trigonometry for Euler angles; `value`
        // keeps the degrees.
        if (cv.property == Property::Rotation) k.rotation = Quaternion::Euler(k.value);
        cv.keys.push_back(k);
        last = std::max(last, k.time);
      }
      // Stable, so two keys at the same time stay in file order. Such a pair makes a step: the
      // curve runs up to the first value and continues from the second.
      std::stable_sort(cv.keys.begin(), cv.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
      c->curves.push_back(std::move(cv));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return fail("\"events\" must be an array");
    for (const auto& ej : j["events"]) {
      if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string()) {
        return fail("an event needs a \"function\" name");
      }
      AnimationEvent e;
      e.time = ej.value("time", 0.0f);
      e.functionName = ej["function"].get<std::string>();
      if (ej.contains("arg")) e.args.push_back(ej["arg"]);
      last = std::max(last, e.time);
      c->AddEvent(e);
    }
  }
  // A given length wins even when it is shorter than the keys. With a last key at 1.0 and an event
  // at 1.2, leaving it out gives 1.2.
  c->length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : last;
  if (c->length < 0) return fail("negative length");
  return c;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& path) {
  auto& cache = Cache();
  // Only successful loads are stored, so a file that failed is read again on the next call.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto j = RenderResources::ReadJson(path);
  if (!j) return nullptr;
  std::string err;
  auto c = FromJson(*j, &err);
  if (!c) {
    Log::Error("bad animation clip " + path + ": " + err);
    return nullptr;
  }
  // States are looked up by name, so an unnamed clip takes its file's: "Anim/man_wait.json"
  // becomes "man_wait". The cut is at the first dot, so "walk.v2.json" gives "walk".
  if (c->name.empty()) {
    const auto slash = path.find_last_of('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    c->name = base.substr(0, base.find('.'));
  }
  cache[path] = c;
  return c;
}

// Clips still held elsewhere live on; the next Load of their path makes a new object.
void AnimationClip::ClearCache() { Cache().clear(); }

}  // namespace fr
