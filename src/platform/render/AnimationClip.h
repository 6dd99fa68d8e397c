#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// A method called by name on the animated object (GameObject::SendMessage) when the clip's
// time passes `time`; `args` are handed to the method (none, or one value).
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::vector<nlohmann::json> args;
};

// Transform keyframes of an object and its children, sampled linearly. JSON:
//   {"name":"man_cheer", "length":1.2, "wrap":"once"|"loop"|"pingpong"|"clamp",
//    "curves":[{"path":"Body/ArmL", "property":"position"|"rotation"|"scale",
//               "keys":[[t, x, y, z], ...]}],          rotation keys are Euler degrees
//    "events":[{"time":1.2, "function":"SuccessCallBack", "arg":true}]}
// "path" is relative to the animated object ("" for the object itself). Without "length" the
// clip lasts until its last key or event.
class AnimationClip {
 public:
  enum class Property { Position, Rotation, Scale };
  struct Key {
    float time;
    Vector3 value;     // position or scale
    Quaternion rotation;
  };
  struct Curve {
    std::string path;
    Property property = Property::Position;
    std::vector<Key> keys;  // sorted by time
  };

  std::string name;
  float length = 0;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<Curve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  void AddEvent(const AnimationEvent& e);
  // Sampled value of one curve at `t` (clamped to its keys).
  static Vector3 SampleVector(const Curve& c, float t);
  static Quaternion SampleRotation(const Curve& c, float t);

  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  // Resource path of a clip JSON file; cached (each Animation takes its own copy).
  static std::shared_ptr<AnimationClip> Load(const std::string& path);
  static void ClearCache();
};

}  // namespace fr
