#pragma once
#include <memory>
#include <string>

#include "platform/tween/TweenNode.h"

namespace fr {

// A handle to a tween or sequence. Copies share the tween; a handle keeps no tween running by
// itself, and every call on an empty handle, or on a tween that is gone, does nothing. Hold a
// handle to control a tween later (`if (tw.IsActive()) tw.Kill();`).
//
// Tweens nested in a sequence belong to it: their own Kill/Pause/Play/Restart/Complete/Goto
// do nothing; control the sequence.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenNode> node) : node_(std::move(node)) {}

  explicit operator bool() const { return node_ != nullptr; }
  // Not killed (a complete tween that is not auto-killed stays active).
  bool IsActive() const { return node_ && !node_->Dead(); }
  // Active, not paused and not complete (the delay counts as playing).
  bool IsPlaying() const { return IsActive() && !node_->paused() && !node_->complete(); }
  bool IsComplete() const { return node_ && node_->complete(); }
  // Seconds played since the start, after the delay and over all loops.
  float Elapsed() const;
  // One loop, or all of them (infinity for an endless tween); the delay is not included.
  float Duration(bool includeLoops = true) const;
  float Delay() const { return node_ ? static_cast<float>(node_->delay) : 0.0f; }
  int CompletedLoops() const { return node_ ? node_->completedLoops() : 0; }
  const std::string& Id() const;

  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // Back to the start values and playing again (from before the delay, unless told not).
  void Restart(bool includeDelay = true) const;
  // Jumps to the end and runs OnComplete (and, with `withCallbacks`, every callback passed on
  // the way). An endless tween ends with its current loop.
  void Complete(bool withCallbacks = false) const;
  // Stops it for good and runs OnKill; with `complete`, it first jumps to the end (OnComplete).
  void Kill(bool complete = false) const;
  // Jumps to `seconds` after the delay without running callbacks; pauses unless `andPlay`.
  void Goto(float seconds, bool andPlay = false) const;
  // Forgets the tween (it keeps running).
  void Reset() { node_.reset(); }

  const std::shared_ptr<TweenNode>& node() const { return node_; }

 protected:
  std::shared_ptr<TweenNode> node_;
};

// The settings every tween and sequence shares, chained: each returns the handle again.
// Settings are read when the tween starts (its first frame), so chain them right away; set
// up a tween before putting it in a sequence (its loops and delay are fixed from then on).
template <class Self>
class TweenSetup : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  // `loops` rounds in all (1: once; -1: for ever).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
    if (node_ && !node_->started() && !node_->nested()) {
      node_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      node_->loopType = type;
    }
    return self();
  }
  // Seconds to wait before the start (once, not per loop).
  Self SetDelay(float seconds) const {
    if (node_ && !node_->started() && !node_->nested()) node_->delay = seconds > 0.0f ? seconds : 0.0f;
    return self();
  }
  // False: the tween stays once complete, to be restarted or played again.
  Self SetAutoKill(bool autoKill) const {
    if (node_) node_->autoKill = autoKill;
    return self();
  }
  Self SetId(std::string id) const {
    if (node_) node_->id = std::move(id);
    return self();
  }
  // What KillTweensOf matches, and the object whose destruction kills the tween without a
  // callback. Give it to any sequence or value tween whose callbacks use an object.
  Self SetTarget(const Object* target) const {
    if (node_) node_->SetTarget(target);
    return self();
  }
  Self SetTarget(const Transform* target) const {
    if (node_) node_->SetTarget(target);
    return self();
  }
  // True: runs on the unscaled clock, so it plays while the time scale is 0 or slowed.
  Self SetUpdate(bool ignoreTimeScale) const {
    if (node_) node_->unscaled = ignoreTimeScale;
    return self();
  }
  // The first frame after the delay, once.
  Self OnStart(TweenCallback cb) const { return Set(&TweenNode::onStart, std::move(cb)); }
  // Every frame it moves.
  Self OnUpdate(TweenCallback cb) const { return Set(&TweenNode::onUpdate, std::move(cb)); }
  // At the end of every loop, the last one included.
  Self OnStepComplete(TweenCallback cb) const { return Set(&TweenNode::onStepComplete, std::move(cb)); }
  Self OnComplete(TweenCallback cb) const { return Set(&TweenNode::onComplete, std::move(cb)); }
  // When it is killed, by a call or by completing (not when its target was destroyed).
  Self OnKill(TweenCallback cb) const { return Set(&TweenNode::onKill, std::move(cb)); }

 private:
  Self self() const { return Self(node_); }
  Self Set(TweenCallback TweenNode::*field, TweenCallback cb) const {
    if (node_) node_.get()->*field = std::move(cb);
    return self();
  }
};

}  // namespace fr
