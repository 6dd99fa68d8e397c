/*
 * Passes calls on to the shared node and converts between two time scales: the node counts its
 * delay in, while callers see seconds from the end of the delay. Pause, Play, TogglePause and Goto
 * test for nesting here because the node's own Pause and Play set the flag unconditionally.
 */
#include "platform/tween/TweenHandle.h"

#include <limits>

namespace fr {

float TweenHandle::Elapsed() const {
  if (!node_) return 0.0f;
  const double t = node_->time() - node_->delay;
  return t > 0.0 ? static_cast<float>(t) : 0.0f;
}

float TweenHandle::Duration(bool includeLoops) const {
  if (!node_) return 0.0f;
  if (!includeLoops) return static_cast<float>(node_->duration);
  return static_cast<float>(node_->FullDuration() - node_->delay);
}

const std::string& TweenHandle::Id() const {
  // Static, so the returned reference stays valid for an empty handle.
  static const std::string kNone;
  return node_ ? node_->id : kNone;
}

void TweenHandle::Pause() const {
  if (node_ && !node_->nested()) node_->Pause();
}

void TweenHandle::Play() const {
  if (node_ && !node_->nested()) node_->Play();
}

void TweenHandle::TogglePause() const {
  if (!node_ || node_->nested()) return;
  if (node_->paused()) {
    node_->Play();
  } else {
    node_->Pause();
  }
}

void TweenHandle::Restart(bool includeDelay) const {
  if (node_) node_->Restart(includeDelay);
}

void TweenHandle::Complete(bool withCallbacks) const {
  if (node_) node_->Complete(withCallbacks);
}

void TweenHandle::Kill(bool complete) const {
  if (node_) node_->Kill(complete);
}

void TweenHandle::Goto(float seconds, bool andPlay) const {
  if (!node_ || node_->Dead() || node_->nested()) return;
  // With a 0.5 s delay, Goto(1) seeks to 1.5.
  node_->Seek(node_->delay + (seconds > 0.0f ? seconds : 0.0f), false);
  if (andPlay) {
    node_->Play();
  } else {
    node_->Pause();
  }
}

}  // namespace fr
