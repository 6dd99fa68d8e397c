/*
 * Edits a list of Bezier knots and answers queries along the curve by length or by curve
 * parameter. Knot changes end in Touch, which takes a new revision and marks the length table
 * stale; Length refills that table on demand, so even const queries may write to the mutable
 * members. A query by length maps t to a curve parameter through the table, Locate splits that
 * into a segment and a local u, and SegmentControlPoints supplies the four points that the Bezier
 * formulas blend.
 */
#include "platform/spline/Spline.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
// Every edit takes a fresh number, so equal revisions always mean equal knots.
uint64_t NextRevision() {
  static uint64_t counter = 0;
  // Counting starts at 1, so revision 0 stays with default-constructed splines, which have no
  // knots.
  return ++counter;
}

// Five-point Gauss-Legendre rule on [0, 1].
constexpr float kGaussX[5] = {0.0469100770f, 0.2307653449f, 0.5f, 0.7692346551f, 0.9530899230f};
// The weights sum to 1, so the weighted speeds in Measure give a mean speed, which then only needs
// scaling by the interval's width.
constexpr float kGaussW[5] = {0.1184634425f, 0.2393143352f, 0.2844444444f, 0.2393143352f, 0.1184634425f};
}  // namespace

Spline::Spline(std::vector<BezierKnot> knots) : knots_(std::move(knots)) { Touch(); }

void Spline::Touch() {
  // The old table stays in place here, so code reading cumulative_ must first go through Length.
  revision_ = NextRevision();
  measured_ = false;
}

void Spline::SetKnots(std::vector<BezierKnot> knots) {
  knots_ = std::move(knots);
  Touch();
}

void Spline::SetKnot(int i, const BezierKnot& k) {
  // An ignored index returns before Touch, leaving both the revision and the measured table valid.
  if (i < 0 || i >= Count()) return;
  knots_[static_cast<size_t>(i)] = k;
  Touch();
}

void Spline::SetKnotPosition(int i, const Vector3& p) {
  if (i < 0 || i >= Count()) return;
  knots_[static_cast<size_t>(i)].position = p;
  Touch();
}

void Spline::Add(const BezierKnot& k) {
  knots_.push_back(k);
  Touch();
}

void Spline::RemoveLast() {
  if (knots_.empty()) return;
  knots_.pop_back();
  Touch();
}

void Spline::Clear() {
  knots_.clear();
  Touch();
}

void Spline::Reverse() {
  std::reverse(knots_.begin(), knots_.end());
  // The handle that led to the next knot now faces the previous one, so without the swap the curve
  // would change shape.
  for (auto& k : knots_) std::swap(k.handleIn, k.handleOut);
  Touch();
}

void Spline::Translate(const Vector3& offset) {
  // Handles are offsets from their knot, so moving the positions alone carries the whole curve
  // along.
  for (auto& k : knots_) k.position += offset;
  Touch();
}

// Catmull-Rom style: each inner knot's handles lie along the line through its two neighbours,
// each as long as a third of the chord to the neighbour on its side. Scaling by the chord on
// each side (instead of half the neighbour span, as plain Catmull-Rom does) keeps unevenly
// spaced knots, such as a short lead-in before long lane steps, from bulging or looping. End
// knots point their one handle at the neighbouring knot's handle, which gives a natural end.
void Spline::AutoSmooth() {
  const size_t n = knots_.size();
  if (n < 2) {
    for (auto& k : knots_) k.handleIn = k.handleOut = Vector3::zero();
    Touch();
    return;
  }
  for (size_t i = 1; i + 1 < n; ++i) {
    const Vector3 prev = knots_[i - 1].position, cur = knots_[i].position, next = knots_[i + 1].position;
    // Both handles share this one direction, so the curve passes through the knot without a kink.
    // For knots at x = 0, 3 and 9, the middle knot gets handleIn -1 and handleOut +2.
    const Vector3 dir = (next - prev).normalized();
    knots_[i].handleIn = dir * (-(cur - prev).magnitude() / 3.0f);
    knots_[i].handleOut = dir * ((next - cur).magnitude() / 3.0f);
  }
  // Goes half the way to the neighbour's handle tip. With knots at x = 0, 3 and 9 the tips are at
  // 2 and 5, giving the first knot +1 and the last knot -2. The inner handles must therefore be
  // set before this is used.
  auto endHandle = [](const Vector3& from, const Vector3& towardHandle) {
    const Vector3 d = towardHandle - from;
    return d.normalized() * (d.magnitude() * 0.5f);
  };
  // Two knots have no inner handle to aim at; handles of a third of the chord give a straight
  // segment with constant speed in u.
  if (n == 2) {
    const Vector3 d = knots_[1].position - knots_[0].position;
    knots_[0].handleOut = d / 3.0f;
    knots_[1].handleIn = d / -3.0f;
  } else {
    knots_[0].handleOut = endHandle(knots_[0].position, knots_[1].position + knots_[1].handleIn);
    knots_[n - 1].handleIn = endHandle(knots_[n - 1].position, knots_[n - 2].position + knots_[n - 2].handleOut);
  }
  knots_[0].handleIn = Vector3::zero();
  knots_[n - 1].handleOut = Vector3::zero();
  Touch();
}

void Spline::SetPoints(const std::vector<Vector3>& points) {
  knots_.clear();
  knots_.reserve(points.size());
  for (const auto& p : points) knots_.emplace_back(p);
  // AutoSmooth calls Touch on both of its paths, even for an empty list, so no separate call is
  // needed.
  AutoSmooth();
}

Vector3 Spline::Bezier(const Vector3 c[4], float u) {
  // The four weights sum to 1, and u = 0 and u = 1 return the outer control points.
  const float v = 1.0f - u;
  const float b0 = v * v * v, b1 = 3.0f * v * v * u, b2 = 3.0f * v * u * u, b3 = u * u * u;
  return {c[0].x * b0 + c[1].x * b1 + c[2].x * b2 + c[3].x * b3, c[0].y * b0 + c[1].y * b1 + c[2].y * b2 + c[3].y * b3,
          c[0].z * b0 + c[1].z * b1 + c[2].z * b2 + c[3].z * b3};
}

// The result is the rate of change per unit of u, and its magnitude is the speed that Measure
// integrates.
Vector3 Spline::BezierDerivative(const Vector3 c[4], float u) {
  const float v = 1.0f - u;
  return (c[1] - c[0]) * (3.0f * v * v) + (c[2] - c[1]) * (6.0f * v * u) + (c[3] - c[2]) * (3.0f * u * u);
}

// Reads knot seg + 1 without a range check, so callers must first rule out splines with fewer than
// two knots.
void Spline::SegmentControlPoints(int seg, Vector3 out[4]) const {
  const BezierKnot& a = knots_[static_cast<size_t>(seg)];
  const BezierKnot& b = knots_[static_cast<size_t>(seg) + 1];
  out[0] = a.position;
  out[1] = a.position + a.handleOut;
  out[2] = b.position + b.handleIn;
  out[3] = b.position;
}

void Spline::Measure() const {
  const int segs = SegmentCount();
  constexpr int S = kSamplesPerSegment;
  // Holds one entry more than there are arcs: 3 knots give 33. Without segments a single 0
  // remains, which makes Length 0.
  cumulative_.assign(static_cast<size_t>(segs * S + 1), 0.0f);
  double total = 0.0;
  Vector3 c[4];
  for (int seg = 0; seg < segs; ++seg) {
    SegmentControlPoints(seg, c);
    for (int j = 0; j < S; ++j) {
      const float u0 = static_cast<float>(j) / S;
      double arc = 0.0;
      for (int q = 0; q < 5; ++q) {
        arc += kGaussW[q] * BezierDerivative(c, u0 + kGaussX[q] / S).magnitude();
      }
      // The weighted sum is the mean speed and each arc spans 1/S of u. A straight, evenly paced
      // segment of length 8 adds 0.5 per arc.
      total += arc / S;
      cumulative_[static_cast<size_t>(seg * S + j + 1)] = static_cast<float>(total);
    }
  }
  measured_ = true;
}

float Spline::Length() const {
  if (!measured_) Measure();
  return cumulative_.empty() ? 0.0f : cumulative_.back();
}

void Spline::Locate(float s, int& seg, float& u) const {
  const int segs = SegmentCount();
  if (!(s > 0.0f)) s = 0.0f;  // also catches NaN
  // Capping at the last segment lets the curve's end resolve: with 2 segments, s = 2 becomes
  // segment 1 with u = 1. At least one segment is required.
  seg = std::min(static_cast<int>(s), segs - 1);
  u = std::min(s - static_cast<float>(seg), 1.0f);
}

float Spline::NormalizedToParam(float t) const {
  // Must come before any read of cumulative_, because this call refills a stale table.
  const float length = Length();
  const int segs = SegmentCount();
  if (segs == 0) return 0.0f;
  if (length <= 0.0f) return 0.0f;
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return static_cast<float>(segs);
  const float d = t * length;
  // First sample beyond d; flat stretches (zero-length segments) are skipped over.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  if (it == cumulative_.end()) return static_cast<float>(segs);
  const size_t hi = static_cast<size_t>(it - cumulative_.begin());
  // Entry 0 is 0 and d is not negative, so hi is at least 1 here.
  const size_t lo = hi - 1;
  const float span = cumulative_[hi] - cumulative_[lo];
  const float f = span > 0.0f ? (d - cumulative_[lo]) / span : 0.0f;
  // On an evenly paced segment of length 8, t = 0.3 gives d = 2.4, between entries 4 (2.0) and 5
  // (2.5); f = 0.8, and 4.8 / 16 returns 0.3.
  return (static_cast<float>(lo) + f) / kSamplesPerSegment;
}

float Spline::ParamToNormalized(float s) const {
  const float length = Length();
  const int segs = SegmentCount();
  if (segs == 0 || length <= 0.0f) return 0.0f;
  const float g = std::clamp(s, 0.0f, static_cast<float>(segs)) * kSamplesPerSegment;
  const size_t last = cumulative_.size() - 1;
  // Keeps lo + 1 inside the table: at the very end lo is the last arc and f becomes 1.
  const size_t lo = std::min(static_cast<size_t>(g), last - 1);
  const float f = g - static_cast<float>(lo);
  const float d = cumulative_[lo] + f * (cumulative_[lo + 1] - cumulative_[lo]);
  return std::clamp(d / length, 0.0f, 1.0f);
}

Vector3 Spline::PositionAtParam(float s) const {
  if (knots_.empty()) return Vector3::zero();
  if (knots_.size() == 1) return knots_[0].position;
  int seg;
  float u;
  Locate(s, seg, u);
  Vector3 c[4];
  SegmentControlPoints(seg, c);
  return Bezier(c, u);
}

Vector3 Spline::TangentAtParam(float s) const {
  if (knots_.size() < 2) return Vector3::zero();
  int seg;
  float u;
  // A whole-number s selects the segment that starts at that knot, except at the last knot, where
  // the final segment's end is used.
  Locate(s, seg, u);
  Vector3 c[4];
  SegmentControlPoints(seg, c);
  Vector3 d = BezierDerivative(c, u);
  // At a knot with a zero handle the derivative vanishes; the chord still gives the direction.
  if (d.sqrMagnitude() < 1e-12f) d = c[3] - c[0];
  return d;
}

Vector3 Spline::EvaluatePosition(float t) const { return PositionAtParam(NormalizedToParam(t)); }

Vector3 Spline::EvaluateTangent(float t) const { return TangentAtParam(NormalizedToParam(t)); }

}  // namespace fr
