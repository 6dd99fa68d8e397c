#pragma once
#include "platform/tween/TweenHandle.h"

namespace fr {

// Tweens and callbacks on one timeline, played as one tween (loops, delay, callbacks, kill).
// Build it at once, before its first frame; a tween put in a sequence belongs to it from then
// on and must not have started.
//
//   Sequence::Create()
//       .AppendInterval(1.0f)
//       .Append(Tween::MoveX(info, 200.0f, 0.5f).SetEase(Ease::OutBack))
//       .AppendInterval(1.5f)
//       .Append(Tween::MoveX(info, -200.0f, 0.5f).SetEase(Ease::InBack))
//       .SetTarget(this);
//
// A sequence has no target of its own; it dies with the target of any tween in it, and with
// the object given to SetTarget (give one whenever its callbacks use an object).
class Sequence : public TweenSetup<Sequence> {
 public:
  using TweenSetup<Sequence>::TweenSetup;

  static Sequence Create();

  // At the end of what is there so far.
  Sequence Append(const TweenHandle& tween) const;
  // At the same start as the last thing added (tween, callback or interval).
  Sequence Join(const TweenHandle& tween) const;
  // At `seconds` from the start of the sequence (it grows to fit).
  Sequence Insert(float seconds, const TweenHandle& tween) const;
  // At the start, moving everything else later by the tween's length.
  Sequence Prepend(const TweenHandle& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(TweenCallback cb) const;
  Sequence InsertCallback(float seconds, TweenCallback cb) const;
};

}  // namespace fr
