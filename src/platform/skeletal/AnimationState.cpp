#include "platform/skeletal/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
constexpr double kKeySlack = 1e-6;  // seconds; far below any frame
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::Track& AnimationState::TrackAt(int track) {
  const size_t i = static_cast<size_t>(std::max(0, track));
  if (tracks_.size() <= i) tracks_.resize(i + 1);
  return tracks_[i];
}

void AnimationState::SetMix(const std::string& from, const std::string& to, float seconds) {
  mixes_[{from, to}] = std::max(0.0f, seconds);
}

float AnimationState::GetMix(const std::string& from, const std::string& to) const {
  const auto it = mixes_.find({from, to});
  return it == mixes_.end() ? defaultMix : it->second;
}

void AnimationState::Start(int track, Entry e) {
  Track& t = TrackAt(track);
  if (t.current && t.current->animation) {
    const float mix = GetMix(t.current->animation->name, e.animation->name);
    if (mix > 0) {
      // Fading out of a fade keeps it simple: the newer of the two is what fades out.
      t.from = t.current;
      t.mixTime = 0;
      t.mixDuration = mix;
    } else {
      t.from.reset();
    }
  }
  t.current = e;
}

bool AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const SkeletonAnimation* anim = data_ ? data_->FindAnimation(name) : nullptr;
  if (!anim) return false;
  Track& t = TrackAt(track);
  t.queue.clear();
  Entry e;
  e.animation = anim;
  e.loop = loop;
  Start(track, e);
  return true;
}

bool AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  const SkeletonAnimation* anim = data_ ? data_->FindAnimation(name) : nullptr;
  if (!anim) return false;
  Track& t = TrackAt(track);
  Entry e;
  e.animation = anim;
  e.loop = loop;
  e.delay = delay;
  if (t.current && t.queue.empty()) e.queuedAt = t.current->time;
  if (!t.current) {
    Start(track, e);
  } else {
    t.queue.push_back(e);
  }
  return true;
}

void AnimationState::Clear(Track& t) {
  t.current.reset();
  t.from.reset();
  t.mixTime = t.mixDuration = 0;
  t.queue.clear();
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  Clear(tracks_[static_cast<size_t>(track)]);
}

void AnimationState::ClearTracks() {
  for (Track& t : tracks_) Clear(t);
}

std::string AnimationState::currentAnimation(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return "";
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.current ? t.current->animation->name : "";
}

float AnimationState::trackTime(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return 0;
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.current ? static_cast<float>(t.current->time) : 0;
}

bool AnimationState::isLooping(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return false;
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.current && t.current->loop;
}

float AnimationState::mixWeight(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return 1;
  const Track& t = tracks_[static_cast<size_t>(track)];
  if (!t.from || t.mixDuration <= 0) return 1;
  return std::clamp(t.mixTime / t.mixDuration, 0.0f, 1.0f);
}

float AnimationState::AnimationTime(const Entry& e) {
  const float d = e.animation->duration;
  if (d <= 0) return 0;
  if (!e.loop) return static_cast<float>(std::min(e.time, static_cast<double>(d)));
  return static_cast<float>(std::fmod(e.time, static_cast<double>(d)));
}

void AnimationState::Advance(int trackIndex, Entry& e, double t0, double t1) {
  // Event keys fire for the run time interval (t0, t1], the first frame also taking keys at 0:
  // a key exactly on a frame boundary belongs to the frame that ends there, so it never fires
  // twice. A loop's end and the next pass's start are the same instant, and both fire then.
  // The bounds are taken a microsecond late: frame steps carry rounding (fifty steps of 0.02 s end
  // a hair either side of 1 s), and a key on a frame's boundary must fire on that frame.
  if (t1 <= t0) return;
  const bool firstFrame = t0 <= 0;
  t0 += kKeySlack;
  t1 += kKeySlack;
  auto after = [&](double at) { return at > t0 || (firstFrame && at >= 0); };
  const SkeletonAnimation& a = *e.animation;
  const float d = a.duration;
  auto fire = [&](const SkeletonEventKey& k) { pending_.push_back({trackIndex, &a, &k, 0}); };
  if (d <= 0 || !e.loop) {
    // Played once: every key up to and including the end fires once, then the pass is over.
    if (e.loops > 0) return;
    for (const SkeletonEventKey& k : a.events) {
      if (after(k.time) && (k.time <= t1 || t1 >= d)) fire(k);
    }
    if (t1 >= d) {
      e.loops = 1;
      pending_.push_back({trackIndex, &a, nullptr, 1});
    }
    return;
  }
  const long first = static_cast<long>(std::floor(t0 / d));
  const long last = static_cast<long>(std::floor(t1 / d));
  // After a long stall (a paused app) a short loop may have run thousands of passes: they all
  // count, but only the last few fire their keys.
  constexpr long kMaxFiredPasses = 8;
  if (last - first > kMaxFiredPasses) {
    e.loops += static_cast<int>(last - kMaxFiredPasses - first - 1);
    pending_.push_back({trackIndex, &a, nullptr, e.loops});
  }
  for (long pass = std::max(first, last - kMaxFiredPasses); pass <= last; ++pass) {
    const double base = static_cast<double>(pass) * d;
    for (const SkeletonEventKey& k : a.events) {
      const double at = base + k.time;
      if (after(at) && at <= t1) fire(k);
    }
    if (pass > first) {
      ++e.loops;
      pending_.push_back({trackIndex, &a, nullptr, e.loops});
    }
  }
}

void AnimationState::Update(double dt) {
  dt = std::max(0.0, dt * timeScale);
  for (size_t i = 0; i < tracks_.size(); ++i) {
    Track& t = tracks_[i];
    if (!t.current) continue;
    if (t.from) {
      t.from->time += dt;
      t.mixTime += static_cast<float>(dt);
      if (t.mixTime >= t.mixDuration) t.from.reset();
    }
    Entry& e = *t.current;
    const double t0 = e.time;
    const double t1 = t0 + dt;
    e.time = t1;
    // A first update from 0 includes keys at 0; later ones start where the last one ended.
    Advance(static_cast<int>(i), e, t0, t1);
    if (!t.queue.empty()) {
      const Entry& q = t.queue.front();
      const float d = e.animation->duration;
      const double passEnd = e.loop && d > 0 ? (std::floor(q.queuedAt / d) + 1) * d : d;
      const double startAt = std::max(0.0, passEnd + q.delay);
      if (t1 + kKeySlack >= startAt) {
        Entry next = t.queue.front();
        t.queue.erase(t.queue.begin());
        next.time = 0;
        const double over = t1 - startAt;
        Start(static_cast<int>(i), next);
        // What waits behind it counts from the new entry's start.
        if (!t.queue.empty()) t.queue.front().queuedAt = 0;
        // The time past the switch is played by the new entry.
        if (over > 0) {
          Entry& n = *t.current;
          n.time = over;
          Advance(static_cast<int>(i), n, 0, over);
        }
      }
    }
  }
  // Callbacks last, on a copy of what fired: they may start or clear animations. Every finished
  // pass is told before any event key. A nested update (a callback updating this state) takes a
  // list of its own.
  if (pending_.empty()) return;
  ++updateDepth_;
  std::vector<Fired> local;
  std::vector<Fired>& fired = updateDepth_ == 1 ? firing_ : local;
  fired.assign(pending_.begin(), pending_.end());
  pending_.clear();
  for (const Fired& f : fired) {
    if (!f.key && onComplete) onComplete(f.track, f.animation->name, f.loops);
  }
  SkeletonEvent nestedEvent;
  SkeletonEvent& ev = updateDepth_ == 1 ? event_ : nestedEvent;
  for (const Fired& f : fired) {
    if (!f.key || !onEvent) continue;
    const SkeletonEventKey& k = *f.key;
    ev.track = f.track;
    ev.animation = f.animation->name;
    ev.name = data_->events[static_cast<size_t>(k.event)].name;
    ev.time = k.time;
    ev.intValue = k.intValue;
    ev.floatValue = k.floatValue;
    ev.stringValue = k.stringValue;
    onEvent(ev);
  }
  fired.clear();
  --updateDepth_;
}

void AnimationState::Apply(Skeleton& skeleton) const {
  skeleton.SetToSetupPose();
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const Track& t = tracks_[i];
    if (!t.current) continue;
    const bool base = i == 0;
    if (t.from) {
      skeleton.Apply(*t.from->animation, AnimationTime(*t.from), 1.0f, base);
      skeleton.Apply(*t.current->animation, AnimationTime(*t.current), mixWeight(static_cast<int>(i)), base);
    } else {
      skeleton.Apply(*t.current->animation, AnimationTime(*t.current), 1.0f, base);
    }
  }
  skeleton.UpdateWorldTransform();
}

}  // namespace fr
