/*
 * Swings a transform's local position, rotation or scale about a start value with sine lobes that
 * shrink step by step. Startup reads the start value, Span turns the playhead into eased progress,
 * Offset turns that progress into a displacement, and Span writes start plus displacement. At
 * progress 0 or 1 Span goes through Restore and does not call Offset.
 */
#include "platform/tween/PunchTween.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace fr {

PunchTween::PunchTween(Transform* t, PunchKind kind, const Vector3& punch, double seconds, int vibrato,
                       float elasticity)
    : t_(t), kind_(kind), punch_(punch), lobes_(LobeCount(vibrato, seconds)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
  duration = seconds;
  // Launch replaces only Ease::Unset, so setting Linear here keeps the default ease away from
  // punches.
  ease = Ease::Linear;
  SetTarget(t);
}

int PunchTween::LobeCount(int vibrato, double seconds) {
  // The small addend keeps float rounding from losing a lobe: 10 per second over 0.7f seconds
  // gives 6.9999999, which still counts as 7. The cap of 1000 comes before the cast, so the int
  // cannot overflow.
  const double n = std::floor(std::max(0, vibrato) * std::max(0.0, seconds) + 1e-6);
  return std::max(1, static_cast<int>(std::min(n, 1000.0)));
}

Vector3 PunchTween::Offset(const Vector3& punch, float u, int lobes, float elasticity) {
  if (!(u > 0.0f) || u >= 1.0f) return Vector3::zero();
  const float scaled = u * static_cast<float>(lobes);
  // With 5 lobes, u = 0.3 gives scaled 1.5, so k = 1, within = 0.5 and size 0.8. Lobe 1 is odd, so
  // at elasticity 1 the result is -0.8 times the punch.
  const int k = std::min(static_cast<int>(scaled), lobes - 1);
  const float within = scaled - static_cast<float>(k);
  float size = static_cast<float>(lobes - k) / static_cast<float>(lobes);
  if (k % 2 == 1) size *= -elasticity;
  return punch * (size * std::sin(within * 3.14159265358979f));
}

void PunchTween::Startup() {
  switch (kind_) {
    case PunchKind::Position:
      startV_ = t_->localPosition();
      lastV_ = startV_;
      break;
    case PunchKind::Rotation:
      // The quaternion is kept for Restore to write back, and its Euler reading is the base that
      // Span adds the swing to.
      startQ_ = t_->localRotation();
      startV_ = startQ_.eulerAngles();
      break;
    case PunchKind::Scale: startV_ = t_->localScale(); break;
  }
}

void PunchTween::FollowMoves() {
  // Something else moved the object since the punch last placed it (a body driven by physics):
  // the swing goes on about where it is now, and the punch ends there, not back where it began.
  if (kind_ != PunchKind::Position) return;
  const Vector3 now = t_->localPosition();
  if (now != lastV_) startV_ = startV_ + (now - lastV_);
}

void PunchTween::Restore() {
  FollowMoves();
  switch (kind_) {
    case PunchKind::Position: t_->SetLocalPosition(startV_); break;
    case PunchKind::Rotation: t_->SetLocalRotation(startQ_); break;
    case PunchKind::Scale: t_->SetLocalScale(startV_); break;
  }
}

bool PunchTween::Span(int64_t loop, double, double p1, bool, bool) {
  if (!TargetAlive()) {
    KillSilently();
    return false;
  }
  double u = duration > 0.0 ? p1 / duration : 1.0;
  if (Mirrored(loop)) u = 1.0 - u;
  // An ease that overshoots, say to 1.1, is cut to 1 and so lands in the Restore branch.
  const float e = std::clamp(EaseAt(static_cast<float>(u)), 0.0f, 1.0f);
  if (e <= 0.0f || e >= 1.0f) {
    // Back to the very values it started from, not a rebuilt copy of them.
    Restore();
    return true;
  }
  const Vector3 d = Offset(punch_, e, lobes_, elasticity_);
  // Has to run before lastV_ is overwritten below, because it compares the current position with
  // it.
  FollowMoves();
  switch (kind_) {
    case PunchKind::Position:
      lastV_ = startV_ + d;
      t_->SetLocalPosition(lastV_);
      break;
    case PunchKind::Rotation: t_->SetLocalRotation(Quaternion::Euler(startV_ + d)); break;
    case PunchKind::Scale: t_->SetLocalScale(startV_ + d); break;
  }
  return true;
}

}  // namespace fr
