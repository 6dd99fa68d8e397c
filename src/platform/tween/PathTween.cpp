/*
 * Moves a transform along a polyline or smooth curve by travelled length. Startup puts the
 * transform's current position in front of the given points and builds a table of running lengths.
 * Span then turns loop time into an eased fraction, has the table convert it to a point, and
 * writes that to the transform. The table is not refreshed by Span, so position changes made
 * elsewhere in between are overwritten.
 */
#include "platform/tween/PathTween.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace fr {

PathTween::PathTween(Transform* t, bool local, std::vector<Vector3> points, double seconds, PathType type)
    : t_(t), local_(local), given_(std::move(points)), type_(type) {
  duration = seconds;
  SetTarget(t);
}

void PathTween::Table::Build(std::vector<Vector3> pts, PathType t) {
  points = std::move(pts);
  type = t;
  // Length grows evenly along a straight segment, so one sample is exact; a curve is approximated
  // by 16 chords.
  samplesPerSegment = type == PathType::CatmullRom ? 16 : 1;
  lengths.clear();
  lengths.push_back(0.0f);
  // Converting before subtracting gives -1 for an empty list, so the loop is skipped instead of
  // the unsigned size wrapping.
  const int segments = static_cast<int>(points.size()) - 1;
  Vector3 last = points.empty() ? Vector3::zero() : points.front();
  float total = 0.0f;
  for (int s = 0; s < segments; ++s) {
    for (int i = 1; i <= samplesPerSegment; ++i) {
      const Vector3 p = Point(s, static_cast<float>(i) / static_cast<float>(samplesPerSegment));
      total += Vector3::Distance(last, p);
      lengths.push_back(total);
      last = p;
    }
  }
}

Vector3 PathTween::Table::Point(int segment, float s) const {
  const int n = static_cast<int>(points.size());
  const Vector3& p1 = points[static_cast<size_t>(segment)];
  const Vector3& p2 = points[static_cast<size_t>(segment + 1)];
  if (type == PathType::Linear) return p1 + (p2 - p1) * s;
  // Uniform Catmull-Rom; the end points stand in for the missing neighbours.
  const Vector3& p0 = points[static_cast<size_t>(std::max(segment - 1, 0))];
  const Vector3& p3 = points[static_cast<size_t>(std::min(segment + 2, n - 1))];
  const float s2 = s * s, s3 = s2 * s;
  return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
         0.5f;
}

Vector3 PathTween::Table::At(float f) const {
  if (points.empty()) return Vector3::zero();
  // Eased fractions outside 0..1, as Back and Elastic produce, hold at the path's ends instead of
  // running past them.
  if (points.size() == 1 || !(f > 0.0f)) return points.front();
  if (f >= 1.0f || length() <= 0.0f) return f >= 1.0f ? points.back() : points.front();
  const float d = f * length();
  auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
  // The clamp keeps both i - 1 and i valid as table indices.
  const size_t i = static_cast<size_t>(std::clamp<ptrdiff_t>(it - lengths.begin(), 1, ptrdiff_t(lengths.size()) - 1));
  const float a = lengths[i - 1], b = lengths[i];
  const float frac = b > a ? (d - a) / (b - a) : 0.0f;
  const int sample = static_cast<int>(i) - 1;  // sample index, counted over all segments
  const int segment = sample / samplesPerSegment;
  // On a smooth path, i = 20 is sample 19, so segment 1 at s = (3 + frac) / 16.
  const float s = (static_cast<float>(sample % samplesPerSegment) + frac) / static_cast<float>(samplesPerSegment);
  return Point(segment, s);
}

void PathTween::Startup() {
  const Vector3 start = local_ ? t_->localPosition() : t_->position();
  std::vector<Vector3> pts;
  pts.reserve(given_.size() + 1);
  pts.push_back(start);
  // Relative points each count from the start, not from the previous point. The flag is read here,
  // so SetRelative has no effect on a table already built.
  for (const Vector3& p : given_) pts.push_back(relative_ ? start + p : p);
  table_.Build(std::move(pts), type_);
}

bool PathTween::Span(int64_t loop, double, double p1, bool, bool) {
  if (!TargetAlive()) {
    KillSilently();
    return false;
  }
  // A zero duration goes straight to the end and avoids a division by zero.
  double u = duration > 0.0 ? p1 / duration : 1.0;
  // Flipping before the easing makes the return trip replay the outward one backwards, easing
  // included.
  if (Mirrored(loop)) u = 1.0 - u;
  Vector3 p = table_.At(EaseAt(static_cast<float>(u)));
  if (loopType == LoopType::Incremental && !table_.points.empty()) {
    // Each finished loop shifts the path by its start-to-end offset: a path from x = 0 to 5 begins
    // loop 2 at x = 10.
    p += (table_.points.back() - table_.points.front()) * static_cast<float>(loop);
  }
  if (local_) {
    t_->SetLocalPosition(p);
  } else {
    t_->SetPosition(p);
  }
  return true;
}

}  // namespace fr
