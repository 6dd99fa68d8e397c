/*
 * Moves a playhead along a timeline of one delay and a number of loops. Seek, Advance, Restart and
 * Complete each raise serial_ and then call Goto, which turns the time into a loop and a position
 * and walks there through the virtual Span. Callbacks go through Fire, which compares the root's
 * serial with the one noted when the move began, so a callback that moves or kills the tween makes
 * the outer move stop before it overwrites the newer state.
 */
#include "platform/tween/TweenNode.h"

#include <cmath>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace fr {

namespace {
// A frame that skips more loops than this (a tiny duration, a huge step) plays only the first
// ones in full; the rest are jumped over.
constexpr int64_t kMaxLoopPasses = 64;
}  // namespace

TweenNode::TweenNode() = default;
TweenNode::~TweenNode() = default;

void TweenNode::SetTarget(const void* key, std::weak_ptr<char> life) {
  targetKey_ = key;
  life_ = std::move(life);
  // Locked just long enough to read the flag's address; an expired token leaves it null, which
  // TargetAlive takes as dead.
  auto p = life_.lock();
  lifeFlag_ = p.get();
  hasLife_ = key != nullptr;
}

void TweenNode::SetTarget(const Object* obj) { SetTarget(obj, obj ? obj->lifeToken() : std::weak_ptr<char>()); }

void TweenNode::SetTarget(const Transform* t) {
  SetTarget(t, t ? t->gameObject()->lifeToken() : std::weak_ptr<char>());
}

void TweenNode::SetRelative(bool) {}
void TweenNode::MakeFrom(bool) {}

bool TweenNode::TargetAlive() const {
  if (!hasLife_) return true;
  // Checked every frame for every tween, so without the atomic traffic of a lock: all of
  // this runs on the main thread, and while the token has not expired its flag exists.
  return lifeFlag_ && !life_.expired() && *lifeFlag_ != 0;
}

double TweenNode::FullDuration() const {
  // An endless tween with zero duration is not infinite: it falls through and ends as soon as its
  // delay is over.
  if (loops < 0 && duration > 0.0) return std::numeric_limits<double>::infinity();
  return delay + duration * (loops < 1 ? 1 : loops);
}

int TweenNode::completedLoops() const {
  if (complete_) return loops < 1 ? 1 : loops;
  return rendered_ ? static_cast<int>(place_.loop) : 0;
}

float TweenNode::EaseAt(float u) const {
  if (customEase) return customEase(u);
  return Easing::Evaluate(ease, u, easeParam, easePeriod);
}

TweenNode* TweenNode::Root() {
  TweenNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

const TweenNode* TweenNode::Root() const {
  const TweenNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

uint64_t TweenNode::RootSerial() const { return Root()->serial_; }

bool TweenNode::Fire(const TweenCallback& cb, uint64_t serial) const {
  if (cb) {
    TweenCallback copy = cb;
    copy();
  }
  return !Dead() && RootSerial() == serial;
}

void TweenNode::KillSilently() { Root()->killed_ = true; }

// The tolerance counts a loop as finished slightly early: with 1 s loops, 0.999995 becomes loop 1
// at position 0 (clamped from just below). The end of the last loop stays in that loop, so 3.0 of
// three loops gives loop 2 at 1.0, not loop 3 at 0.
TweenNode::Place TweenNode::Locate(double local) const {
  if (duration <= 0.0) return {0, 0.0};
  const double n = std::floor((local + kTimeEpsilon) / duration);
  if (loops >= 0 && n >= (loops < 1 ? 1 : loops)) return {(loops < 1 ? 1 : loops) - 1, duration};
  double pos = local - n * duration;
  if (pos < 0.0) pos = 0.0;
  if (pos > duration) pos = duration;
  return {static_cast<int64_t>(n), pos};
}

bool TweenNode::WalkForward(Place from, Place to, bool fresh, bool fire, uint64_t serial) {
  if (from.loop == to.loop) return Span(to.loop, from.pos, to.pos, fresh, fire);
  if (!Span(from.loop, from.pos, duration, fresh, fire)) return false;
  place_ = {from.loop, duration};
  if (fire && !Fire(onStepComplete, serial)) return false;
  int64_t passes = 0;
  for (int64_t l = from.loop + 1; l < to.loop && passes < kMaxLoopPasses; ++l, ++passes) {
    if (!Span(l, 0.0, duration, false, fire)) return false;
    place_ = {l, duration};
    if (fire && !Fire(onStepComplete, serial)) return false;
  }
  return Span(to.loop, 0.0, to.pos, false, fire);
}

bool TweenNode::WalkBackward(Place from, Place to, bool fire) {
  if (from.loop == to.loop) return Span(from.loop, from.pos, to.pos, false, fire);
  if (!Span(from.loop, from.pos, 0.0, false, fire)) return false;
  int64_t passes = 0;
  for (int64_t l = from.loop - 1; l > to.loop && passes < kMaxLoopPasses; --l, ++passes) {
    if (!Span(l, duration, 0.0, false, fire)) return false;
  }
  return Span(to.loop, duration, to.pos, false, fire);
}

bool TweenNode::Goto(double t, bool fire) {
  if (Dead()) return false;
  const double full = FullDuration();
  if (t < 0.0) {
    // One value stands for every time before the start, so a repeated rewind stops at the equality
    // test below.
    t = -1.0;
  } else if (t >= full - kTimeEpsilon) {
    // Snapped to the exact end so that the completion test further down holds despite rounding.
    t = full;
  }
  if (t == elapsed_) return true;
  const uint64_t serial = RootSerial();
  const double prev = elapsed_;
  elapsed_ = t;
  double local = t - delay;
  if (local <= -kTimeEpsilon) {
    // Before the start: a rewind shows the start state; the next forward move starts afresh.
    complete_ = false;
    if (!rendered_) return true;
    if (!WalkBackward(place_, {0, 0.0}, fire)) return false;
    place_ = {0, 0.0};
    // started_ stays set, so replaying after a rewind does not run Startup again.
    rendered_ = false;
    return true;
  }
  if (local < 0.0) local = 0.0;
  if (!started_) {
    started_ = true;
    Startup();
    if (fire && !Fire(onStart, serial)) return false;
  }
  const Place to = Locate(local);
  const bool fresh = !rendered_;
  const Place from = fresh ? Place{0, 0.0} : place_;
  // Inside from here on, so a callback on the way that rewinds the tween rewinds it.
  rendered_ = true;
  place_ = from;
  // A fresh entry walks forward from loop 0 whatever the previous time was.
  const bool ok = (fresh || t > prev) ? WalkForward(from, to, fresh, fire, serial) : WalkBackward(from, to, fire);
  if (!ok || Dead() || RootSerial() != serial) return false;
  place_ = to;
  if (fire && !Fire(onUpdate, serial)) return false;
  if (t >= full) {
    if (!complete_) {
      // Set before the callbacks, so they see a complete tween and a restart from inside one can
      // clear it again.
      complete_ = true;
      if (fire && !Fire(onStepComplete, serial)) return false;
      if (fire && !Fire(onComplete, serial)) return false;
    }
  } else {
    complete_ = false;
  }
  return true;
}

bool TweenNode::EnsureTargetAlive() {
  if (TargetAlive()) return true;
  KillSilently();
  return false;
}

void TweenNode::Seek(double t, bool fire) {
  if (Dead() || parent_ || !EnsureTargetAlive()) return;
  ++serial_;
  Goto(t, fire);
}

void TweenNode::Advance(double dt) {
  if (Dead() || paused_ || parent_) return;
  // Reached when an earlier move completed the tween without killing it, as Complete does; the
  // kill then comes with the next unpaused frame.
  if (complete_) {
    if (autoKill) Kill(false);
    return;
  }
  const uint64_t serial = ++serial_;
  // time() reads the -1 of an unstarted tween as 0, so the first step lands on dt.
  Goto(time() + dt, true);
  // The serial test spares a tween that one of its callbacks has moved again.
  if (!Dead() && serial_ == serial && complete_ && autoKill) Kill(false);
}

void TweenNode::Restart(bool includeDelay) {
  if (Dead() || parent_ || !EnsureTargetAlive()) return;
  ++serial_;
  Goto(-1.0, false);
  complete_ = false;
  paused_ = false;
  // Only the clock skips the delay; rendered_ is still false, so the next move enters at loop 0 as
  // fresh.
  if (!includeDelay && delay > 0.0) elapsed_ = delay;
}

void TweenNode::Complete(bool withCallbacks) {
  if (Dead() || parent_ || complete_ || !EnsureTargetAlive()) return;
  // Makes the length finite: during loop index 3, loops becomes 4.
  if (loops < 0) loops = static_cast<int>(rendered_ ? place_.loop + 1 : 1);
  const uint64_t serial = ++serial_;
  Goto(FullDuration(), withCallbacks);
  // The silent move skipped onComplete, so it runs here, unless the move was overtaken.
  if (!withCallbacks && complete_ && !Dead() && serial_ == serial) Fire(onComplete, serial);
}

void TweenNode::Kill(bool complete) {
  if (killed_ || parent_) return;
  if (!EnsureTargetAlive()) return;  // no callback may run for a destroyed target
  if (complete) {
    Complete(false);
    // onComplete may already have killed the tween, and onKill must not run twice.
    if (killed_) return;
  }
  // Set before onKill, so a Kill from inside that callback returns at once.
  killed_ = true;
  if (onKill) {
    TweenCallback cb = onKill;
    cb();
  }
}

}  // namespace fr
