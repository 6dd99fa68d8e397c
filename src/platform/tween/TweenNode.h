#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/tween/Ease.h"

namespace fr {

class Object;
class Transform;

// How a tween with more than one loop plays its later loops: from the start again, back and
// forth, or each loop carrying on from where the last one ended.
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = std::function<void()>;

// The running state of one tween or sequence: a timeline made of an optional delay and `loops`
// rounds of `duration` seconds, the loop rule, the callbacks, and the object it lives with.
// Game code never sees this class; it holds a Tween or Sequence handle. Subclasses say what a
// span of the timeline does (set a value, run nested tweens).
//
// Times are kept in double: a tween of 1 s stepped 50 times by 0.02 s must land on 1 s, and
// a small tolerance (kTimeEpsilon) absorbs the rounding of the frame times themselves.
class TweenNode {
 public:
  static constexpr double kTimeEpsilon = 1e-5;

  TweenNode();
  virtual ~TweenNode();
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  // ---- settings (before the tween starts) ----
  double delay = 0.0;
  double duration = 0.0;    // one loop
  int loops = 1;            // -1: for ever
  LoopType loopType = LoopType::Restart;
  bool autoKill = true;     // dropped once complete
  bool unscaled = false;    // runs on the unscaled clock (ignores the time scale)
  std::string id;
  Ease ease = Ease::Unset;  // resolved to the default at creation
  float easeParam = 0.0f;   // Back overshoot / Elastic amplitude (0: usual)
  float easePeriod = 0.0f;  // Elastic period (0: usual)
  std::function<float(float)> customEase;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // What the tween is "of": the key KillTweensOf matches, and the object whose destruction
  // kills the tween (silently: no callback may touch a destroyed object).
  void SetTarget(const void* key, std::weak_ptr<char> life);
  void SetTarget(const Object* obj);
  void SetTarget(const Transform* t);
  const void* target() const { return targetKey_; }

  // Relative end values and "from" tweens; only value tweens know what they mean.
  virtual void SetRelative(bool relative);
  virtual void MakeFrom(bool relative);

  // ---- state ----
  bool killed() const { return killed_; }
  bool complete() const { return complete_; }
  bool paused() const { return paused_; }
  bool started() const { return started_; }
  bool nested() const { return parent_ != nullptr; }
  // Killed, or inside a sequence that is.
  bool Dead() const { return killed_ || (parent_ && parent_->Dead()); }
  // Seconds into the own timeline, delay included (0 before the first update).
  double time() const { return elapsed_ > 0.0 ? elapsed_ : 0.0; }
  double FullDuration() const;
  int completedLoops() const;
  // False once the target (or, for a sequence, any nested target) has been destroyed.
  virtual bool TargetAlive() const;

  // ---- control ----
  // Moves the playhead to `t` seconds of the own timeline (delay included). With `fire`,
  // callbacks run as the playhead passes them; without it the move is silent. Returns false
  // when the move was cut short: the node died, or a callback moved the playhead itself.
  // Sequences drive their nested tweens through this; game code goes through Seek.
  bool Goto(double t, bool fire);
  // A move asked for from outside (a handle, the runner): the same, for a top-level node.
  void Seek(double t, bool fire);
  // One frame of the runner: `dt` seconds more; kills the tween once complete (autoKill).
  void Advance(double dt);
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Back to the start (before the delay when `includeDelay`) and playing.
  void Restart(bool includeDelay);
  // Jumps to the end and runs OnComplete; an endless tween ends with its current loop.
  void Complete(bool withCallbacks);
  // Stops for good; runs OnKill. With `complete`, jumps to the end first.
  void Kill(bool complete);
  // Stops for good without any callback (the target died, the world was reset); a nested
  // tween takes its whole sequence with it.
  void KillSilently();

  // Sequences own their nested tweens; a nested tween is driven by its parent alone.
  void SetParent(TweenNode* parent) { parent_ = parent; }

 protected:
  // Captures start values; runs once, when the playhead first reaches the start.
  virtual void Startup() {}
  // The playhead moved inside loop `loop` from `p0` to `p1` (seconds into the loop).
  // `fresh`: the playhead entered at p0 (first frame, or after a rewind), so things placed
  // exactly at p0 count as passed. Returns false once dead.
  virtual bool Span(int64_t loop, double p0, double p1, bool fresh, bool fire) = 0;
  float EaseAt(float u) const;
  // Runs a callback (a copy: it may replace itself). False when the node died or the
  // playhead was moved from inside the callback: the caller must stop what it was doing.
  bool Fire(const TweenCallback& cb, uint64_t serial) const;
  // Changes whenever a move starts on the top-level node; see Fire.
  uint64_t RootSerial() const;
  bool Mirrored(int64_t loop) const { return loopType == LoopType::Yoyo && (loop & 1) != 0; }
  // 0-based index of the current loop for incremental offsets (0 otherwise).
  double IncrementalLoops(int64_t loop) const { return loopType == LoopType::Incremental ? double(loop) : 0.0; }

 private:
  struct Place {
    int64_t loop;
    double pos;
  };
  Place Locate(double local) const;
  bool WalkForward(Place from, Place to, bool fresh, bool fire, uint64_t serial);
  bool WalkBackward(Place from, Place to, bool fire);
  // Kills the node silently when a target is gone; true when all are alive.
  bool EnsureTargetAlive();
  TweenNode* Root();
  const TweenNode* Root() const;

  const void* targetKey_ = nullptr;
  std::weak_ptr<char> life_;
  const char* lifeFlag_ = nullptr;  // read only while life_ has not expired
  bool hasLife_ = false;
  TweenNode* parent_ = nullptr;
  double elapsed_ = -1.0;  // < 0: before the start of the timeline
  Place place_{0, 0.0};
  bool rendered_ = false;  // the playhead is inside the active part (start values applied)
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool paused_ = false;
  uint64_t serial_ = 0;
};

}  // namespace fr
