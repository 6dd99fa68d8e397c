/*
 * Turns a transform by Euler angles, either between two rotations or by adding a growing turn to a
 * start rotation. The ends are fixed once, by Startup when the tween begins or earlier by
 * MakeFrom, and Span then maps the playhead to a fraction that At converts into a rotation. Read
 * and Write choose between local and world space, so the rest of the code is the same for both.
 */
#include "platform/tween/RotateTween.h"

#include "platform/scene/Transform.h"

namespace fr {

RotateTween::RotateTween(Transform* t, bool local, const Vector3& euler, double seconds, RotateMode mode)
    : t_(t), local_(local), mode_(mode), euler_(euler) {
  duration = seconds;
  SetTarget(t);
}

Quaternion RotateTween::Read() const { return local_ ? t_->localRotation() : t_->rotation(); }

void RotateTween::Write(const Quaternion& q) const {
  if (local_) {
    t_->SetLocalRotation(q);
  } else {
    t_->SetRotation(q);
  }
}

void RotateTween::Startup() {
  if (fromSet_) return;
  startQ_ = Read();
  startE_ = startQ_.eulerAngles();
  endE_ = relative_ ? startE_ + euler_ : euler_;
  endQ_ = Quaternion::Euler(endE_);
}

void RotateTween::MakeFrom(bool relative) {
  if (!TargetAlive() || started()) return;
  const Quaternion current = Read();
  const Vector3 currentE = current.eulerAngles();
  switch (mode_) {
    case RotateMode::FastBeyond360:
    case RotateMode::Fast:
      startE_ = relative ? currentE + euler_ : euler_;
      endE_ = currentE;
      startQ_ = Quaternion::Euler(startE_);
      // The quaternion as read is kept, so At(1) returns it unchanged, with no trip through Euler
      // angles.
      endQ_ = current;
      break;
    case RotateMode::LocalAxisAdd:
      // Undoes the turn on the same side on which At applies it, so that at x = 1 the two cancel
      // and leave the current rotation.
      startQ_ = current * Quaternion::Inverse(Quaternion::Euler(euler_));
      break;
    case RotateMode::WorldAxisAdd:
      startQ_ = Quaternion::Inverse(Quaternion::Euler(euler_)) * current;
      break;
  }
  // Makes Startup return early, which would otherwise read the jumped-to rotation as the start and
  // replace these ends.
  fromSet_ = true;
  Write(startQ_);
}

Quaternion RotateTween::At(double x) const {
  const float f = static_cast<float>(x);
  switch (mode_) {
    case RotateMode::Fast:
      if (x == 1.0) return endQ_;
      return x == 0.0 ? startQ_ : Quaternion::SlerpUnclamped(startQ_, endQ_, f);
    case RotateMode::FastBeyond360:
      if (x == 1.0) return endQ_;
      if (x == 0.0) return startQ_;
      // Works on the angles themselves, so turns beyond 360 degrees survive, and x may pass 1:
      // from z = 0 to 90, x = 1.5 gives 135.
      return Quaternion::Euler(startE_ + (endE_ - startE_) * f);
    case RotateMode::LocalAxisAdd: return startQ_ * Quaternion::Euler(euler_ * f);
    case RotateMode::WorldAxisAdd: return Quaternion::Euler(euler_ * f) * startQ_;
  }
  return startQ_;
}

bool RotateTween::Span(int64_t loop, double, double p1, bool, bool) {
  if (!TargetAlive()) {
    KillSilently();
    return false;
  }
  double u = duration > 0.0 ? p1 / duration : 1.0;
  if (Mirrored(loop)) u = 1.0 - u;
  // With IncrementalLoops at 2 and an eased value of 0.25, At gets 2.25.
  Write(At(IncrementalLoops(loop) + EaseAt(static_cast<float>(u))));
  return true;
}

}  // namespace fr
