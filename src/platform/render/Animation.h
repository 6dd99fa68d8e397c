#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AnimationClip.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// Playback state of one clip on one Animation. `speed` persists across plays (effect code sets
// it to 0 to hold a pose and back to 1 later).
struct AnimationClipState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // the Animation's own copy
  float time = 0;
  float speed = 1;
  WrapMode wrapMode = WrapMode::Once;
  bool enabled = false;  // playing
  bool fresh = false;    // just started: events at time 0 are due
  float length() const { return clip ? clip->length : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
};

// Plays transform clips on the object and its children by clip name, after Update and before
// LateUpdate each frame, and calls the clips' events by method name on the object. Scene files
// list the clips as resource paths or inline clip objects:
//   {"type":"Animation", "clips":["Anim/man_wait.json", {...}], "clip":"man_wait",
//    "playAutomatically":true}
// Each Animation holds its own copies of its clips, so events added at run time (AddEvent on
// GetClip) stay on that object.
class Animation : public Component {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string clip;  // the default clip's name
  bool playAutomatically = true;

  bool Play();  // the default clip
  // Plays the clip from its start, stopping the others; a clip already playing carries on.
  // False (and a log line) for an unknown name.
  bool Play(const std::string& name);
  // Like Play, blending from the current pose over `fadeLength` seconds.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f);
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;

  AnimationClipState* GetState(const std::string& name);
  AnimationClipState* operator[](const std::string& name) { return GetState(name); }
  AnimationClip* GetClip(const std::string& name);
  void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // Moves every playing clip on by dt seconds, poses the transforms and fires due events.
  void Advance(float dt);
  // Poses the transforms for the clips' current times without moving time.
  void Sample();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<Animation>& r);
  // Engine internal: advances every enabled Animation (a world hook after Update).
  static void UpdateAll(float dt);

 private:
  struct Fade {
    std::string path;
    AnimationClip::Property property;
    Vector3 from;
    Quaternion fromRot;
  };
  void EnsureStates();
  void Pose(const AnimationClipState& s, float t, float blend);
  float LocalTime(const AnimationClipState& s) const;

  struct DueEvent {
    std::string fn;
    std::vector<json> args;
  };

  std::vector<AnimationClipState> states_;
  bool statesBuilt_ = false;
  std::vector<DueEvent> due_;  // Advance's list of the events a frame passed, kept for its capacity
  static constexpr size_t kDueRoom = 4;  // at least, once a clip has events
  std::vector<Fade> fade_;
  float fadeLength_ = 0, fadeElapsed_ = 0;
};

template <>
struct FieldCodec<std::shared_ptr<AnimationClip>> {
  static bool Read(std::shared_ptr<AnimationClip>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<AnimationClip>& c, RefContext*) { return c ? json(c->name) : json(); }
};

}  // namespace fr
