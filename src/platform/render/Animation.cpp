/*
 * Plays transform clips on an object and sends their events. Enabled animations sit in one shared
 * list, and a world hook after Update walks it: UpdateAll calls Advance, which moves the time of
 * the playing states, collects the events passed, poses the transforms and only then sends the
 * events. Play, CrossFade and Stop mainly change states_ and fade_ for the next Advance to act on.
 * The states hold private clip copies, built from `clips` on Awake or on an earlier call that
 * needs them.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr {

FR_REGISTER(Animation, Component);

namespace {
std::vector<Animation*>& Active() {
  static std::vector<Animation*> v;
  // The initializer runs once, on the first use of the list, so the world gets a single hook
  // however many animations there are.
  static bool hooked = [] {
    World::Get().AddHook(World::Phase::AfterUpdate, [] { Animation::UpdateAll(Time::deltaTime()); }, -100);
    return true;
  }();
  (void)hooked;
  return v;
}

// An empty path means the animated object itself. Pose and CrossFade skip a curve whose path gives
// null.
Transform* Target(Transform* root, const std::string& path) { return path.empty() ? root : root->Find(path); }
}  // namespace

bool FieldCodec<std::shared_ptr<AnimationClip>>::Read(std::shared_ptr<AnimationClip>& out, const json& j, RefContext*,
                                                      GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    // This is the cache's shared object; AddClip copies it before a state uses it.
    out = AnimationClip::Load(j.get<std::string>());
    return true;
  }
  std::string err;
  out = AnimationClip::FromJson(j, &err);
  if (!out) Log::Error("bad inline animation clip: " + err);
  return out != nullptr;
}

void Animation::Reflect(Reflector<Animation>& r) {
  // Play and Stop are overloaded, so the casts pick the versions to expose: Play with a name, Stop
  // without one.
  r.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// Turns `clips` into states once. Later edits to `clips` have no effect, and two clips of one name
// end as a single state holding the later one.
void Animation::EnsureStates() {
  if (statesBuilt_) return;
  statesBuilt_ = true;
  for (const auto& c : clips) {
    if (c) AddClip(c, c->name);
  }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
  if (!c) return;
  statesBuilt_ = true;
  auto own = std::make_shared<AnimationClip>(*c);
  own->name = name;
  for (auto& s : states_) {
    if (s.name == name) {
      // Replacing a clip keeps the state's time, speed and enabled flag, so a playing state
      // carries on inside the new clip. A pointer got earlier from GetClip belongs to the old copy
      // and must not be used after this.
      s.clip = own;
      s.wrapMode = own->wrapMode;
      return;
    }
  }
  AnimationClipState s;
  s.name = name;
  s.clip = own;
  s.wrapMode = own->wrapMode;
  states_.push_back(std::move(s));
  // Room for a frame's due events, made now rather than on the first frame that has one.
  size_t events = 0;
  for (const auto& st : states_) events += st.clip->events.size();
  if (events > 0) due_.reserve(std::max<size_t>(events, kDueRoom));
}

// Null for an unknown name. The pointer leads into states_, so an AddClip that appends a state can
// invalidate it; fetch it again afterwards.
AnimationClipState* Animation::GetState(const std::string& name) {
  EnsureStates();
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

AnimationClip* Animation::GetClip(const std::string& name) {
  AnimationClipState* s = GetState(name);
  return s ? s->clip.get() : nullptr;
}

bool Animation::Play() {
  EnsureStates();
  if (!clip.empty()) return Play(clip);
  if (!states_.empty()) return Play(states_.front().name);
  return false;
}

bool Animation::Play(const std::string& name) {
  AnimationClipState* s = GetState(name);
  if (!s) {
    Log::Warning("Animation on " + gameObject()->name() + ": no clip \"" + name + "\"");
    return false;
  }
  for (auto& o : states_) {
    if (&o != s) o.enabled = false;
  }
  // Drops the start pose of an earlier CrossFade, which Advance would otherwise go on blending
  // from.
  fade_.clear();
  if (!s->enabled) {
    s->enabled = true;
    s->time = 0;
    s->fresh = true;  // events at time 0 fire on the first advance
    // Poses at once, so the object shows the clip's first pose even before the next Advance.
    Pose(*s, 0, 1);
  }
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationClipState* s = GetState(name);
  // Play fails on the same unknown name, which gives the log line and the false result.
  if (!s) return Play(name);
  // Remember where the animated parts are now, then blend from there into the new clip.
  std::vector<Fade> from;
  for (const auto& c : s->clip->curves) {
    Transform* t = Target(transform(), c.path);
    if (!t) continue;
    // The start values come from the transforms, not from the old clip, so a fade begun in the
    // middle of another starts from the pose now showing.
    from.push_back({c.path, c.property, c.property == AnimationClip::Property::Scale ? t->localScale() : t->localPosition(),
                    t->localRotation()});
  }
  const bool wasPlaying = s->enabled;
  for (auto& o : states_) {
    if (&o != s) o.enabled = false;
  }
  // A clip already running keeps its time and is only blended in again. Unlike Play, nothing is
  // posed here, since the fade has to start from the current pose.
  if (!wasPlaying) {
    s->enabled = true;
    s->time = 0;
    s->fresh = true;
  }
  fade_ = std::move(from);
  fadeLength_ = std::max(0.0f, fadeLength);
  fadeElapsed_ = 0;
  return true;
}

void Animation::Stop() {
  EnsureStates();
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0;
  }
  fade_.clear();
}

void Animation::Stop(const std::string& name) {
  if (AnimationClipState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

// Does not build the states, so before Awake or another building call the answer is false.
bool Animation::IsPlaying(const std::string& name) const {
  for (const auto& s : states_) {
    if (s.name == name) return s.enabled;
  }
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationClipState& s) { return s.enabled; });
}

// Maps the state's running time to a time inside the clip by its wrap mode. An empty clip gives 0
// before its length is used for wrapping.
float Animation::LocalTime(const AnimationClipState& s) const {
  const float len = s.length();
  if (len <= 0) return 0;
  switch (s.wrapMode) {
    case WrapMode::Loop:
      return Mathf::Repeat(s.time, len);
    case WrapMode::PingPong:
      return Mathf::PingPong(s.time, len);
    default:
      return Mathf::Clamp(s.time, 0.0f, len);
  }
}

// Writes the clip's values at `t` to the transforms. Below a blend of 1, each curve looks for the
// fade entry with its path and property and mixes from it; a curve without one takes the sampled
// value outright.
void Animation::Pose(const AnimationClipState& s, float t, float blend) {
  for (const auto& c : s.clip->curves) {
    Transform* tr = Target(transform(), c.path);
    if (!tr || c.keys.empty()) continue;
    const Fade* f = nullptr;
    if (blend < 1) {
      for (const auto& x : fade_) {
        if (x.path == c.path && x.property == c.property) f = &x;
      }
    }
    switch (c.property) {
      case AnimationClip::Property::Position: {
        const Vector3 v = AnimationClip::SampleVector(c, t);
        tr->SetLocalPosition(f ? Vector3::Lerp(f->from, v, blend) : v);
        break;
      }
      case AnimationClip::Property::Scale: {
        const Vector3 v = AnimationClip::SampleVector(c, t);
        tr->SetLocalScale(f ? Vector3::Lerp(f->from, v, blend) : v);
        break;
      }
      case AnimationClip::Property::Rotation: {
        const Quaternion q = AnimationClip::SampleRotation(c, t);
        tr->SetLocalRotation(f ? Quaternion::Slerp(f->fromRot, q, blend) : q);
        break;
      }
    }
  }
}

void Animation::Sample() {
  EnsureStates();
  for (const auto& s : states_) {
    if (s.enabled) Pose(s, LocalTime(s), 1);
  }
}

void Animation::Advance(float dt) {
  EnsureStates();
  // The list is the member's, taken for this call (an event may advance this player again) and
  // given back afterwards, so that a frame with events allocates nothing for it.
  std::vector<DueEvent> due;
  due.swap(due_);
  due.clear();
  float blend = 1;
  if (!fade_.empty()) {
    fadeElapsed_ += dt;
    // With a fade of 0.3 s, 0.1 s elapsed gives a third of the new clip. A zero length goes
    // straight to 1, which also avoids the division.
    blend = fadeLength_ > 0 ? Mathf::Clamp01(fadeElapsed_ / fadeLength_) : 1.0f;
    if (blend >= 1) fade_.clear();
  }
  for (auto& s : states_) {
    if (!s.enabled) continue;
    const float len = s.length();
    const float prev = s.time;
    // The flag is used up only when time really moves forward, so a clip held at speed 0 still
    // fires its events at time 0 once it starts to run.
    const bool fresh = s.fresh && s.speed > 0 && dt > 0;
    if (fresh) s.fresh = false;
    s.time += dt * s.speed;
    // The range leaves out `from` unless asked, because the previous frame already fired events at
    // exactly that time.
    auto collect = [&](float from, float to, bool includeFrom) {
      for (const auto& e : s.clip->events) {
        if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) due.push_back({e.functionName, e.args});
      }
    };
    if (s.speed > 0 && dt > 0) {
      if (s.wrapMode == WrapMode::Loop && len > 0) {
        // Walk the loops this frame passed through, firing each loop's events in turn.
        float from = std::fmod(prev, len);
        bool first = fresh;
        float left = s.time - prev;
        int guard = 0;
        // With len 1, prev 0.9 and a step of 0.3, the first pass covers 0.9 to 1 and the second 0
        // to 0.2, with 0 itself included. The guard bounds the work when a step is huge against
        // the clip's length.
        while (left > 0 && guard++ < 1000) {
          const float to = std::min(len, from + left);
          collect(from, to, first);
          left -= to - from;
          first = true;
          from = 0;
          if (to < len) break;
        }
      } else if (s.wrapMode != WrapMode::PingPong) {
        collect(prev, std::min(s.time, len), fresh);
      }
    }
    // The final pose is set exactly at len, so a long frame can't stop short of it. Time returns
    // to 0 and the state is disabled, so a later Play starts afresh.
    if (s.wrapMode == WrapMode::Once && s.time >= len) {
      Pose(s, len, blend);
      s.enabled = false;
      s.time = 0;
      continue;
    }
    // Time rests at len, so events there fire once and not on each later frame. A time already
    // beyond len is held, not pulled back.
    if (s.wrapMode == WrapMode::ClampForever) s.time = std::min(s.time, std::max(len, prev));
    if (s.wrapMode == WrapMode::Loop && len > 0 && s.time >= len) s.time = std::fmod(s.time, len);
    Pose(s, LocalTime(s), blend);
  }
  GameObject* go = gameObject();
  // Events go out after the loop over states_, as a handler may play, stop or add clips. The list
  // holds copies of names and arguments, so such changes don't touch it.
  for (const auto& d : due) {
    if (!alive()) break;  // an event destroyed us
    if (go->SendMessage(d.fn, d.args) == 0) {
      Log::Warning("animation event " + d.fn + " on " + go->name() + " has no receiver");
    }
  }
  due.clear();
  // An Advance nested in an event leaves due_ empty as well, so the larger buffer can go back.
  if (due_.empty()) due_.swap(due);
}

void Animation::Awake() { EnsureStates(); }

void Animation::Start() {
  // A clip started before Start is left alone instead of being replaced by the default one.
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::OnEnable() {
  auto& a = Active();
  if (std::find(a.begin(), a.end(), this) == a.end()) a.push_back(this);
}

void Animation::OnDisable() {
  auto& a = Active();
  a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

void Animation::OnDestroy() { OnDisable(); }

void Animation::UpdateAll(float dt) {
  // A copy, since events may enable, disable or destroy animations; kept from frame to frame so
  // that a steady frame does not allocate.
  static std::vector<Animation*> list;
  list.assign(Active().begin(), Active().end());
  for (Animation* a : list) {
    auto& now = Active();
    // Looks the pointer up before using it, since an earlier animation's event may have removed
    // this one. One enabled during the pass is not in the copy and waits for the next frame.
    if (std::find(now.begin(), now.end(), a) == now.end()) continue;
    if (a->isActiveAndEnabled()) a->Advance(dt);
  }
}

}  // namespace fr
