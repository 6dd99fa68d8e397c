#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/spline/BezierKnot.h"

namespace fr {

// An open cubic Bezier spline: knots joined by one segment each, in the local space of its
// shape. Positions along it are given two ways:
//   - normalized length position t in 0..1, 0 at the first knot and 1 at the last, uniform in
//     arc length (what game code uses);
//   - curve parameter s in 0..SegmentCount(), segment floor(s) at its own Bezier parameter
//     s - floor(s) (what the nearest-point search works in).
// Lengths come from a table of kSamplesPerSegment arcs per segment, measured again lazily after
// every edit, so a query never sees a stale table. Between table entries the mapping is linear
// in both directions, which keeps Evaluate(ParamToNormalized(s)) on the point at s.
class Spline {
 public:
  static constexpr int kSamplesPerSegment = 16;

  Spline() = default;
  explicit Spline(std::vector<BezierKnot> knots);

  int Count() const { return static_cast<int>(knots_.size()); }
  bool empty() const { return knots_.empty(); }
  int SegmentCount() const { return knots_.size() < 2 ? 0 : static_cast<int>(knots_.size()) - 1; }
  const BezierKnot& knot(int i) const { return knots_.at(static_cast<size_t>(i)); }
  const std::vector<BezierKnot>& knots() const { return knots_; }

  // Editing. Indices out of range are ignored (callers index from the knot count they read).
  void SetKnots(std::vector<BezierKnot> knots);
  void SetKnot(int i, const BezierKnot& k);
  // Moves a knot; its handle offsets stay, so the handles move with it.
  void SetKnotPosition(int i, const Vector3& p);
  void Add(const BezierKnot& k);
  void Add(const Vector3& p) { Add(BezierKnot(p)); }
  void RemoveLast();
  void Clear();
  // Runs the same curve the other way: knot order reversed, each knot's handles swapped.
  void Reverse();
  void Translate(const Vector3& offset);
  // Recomputes every handle so the curve passes smoothly through the knots (see the .cpp).
  void AutoSmooth();
  // Replaces the knots with one per point and smooth automatic handles.
  void SetPoints(const std::vector<Vector3>& points);

  // Length along the curve, in local units.
  float Length() const;
  // Measures the length table now (queries do it on their own when an edit made it stale).
  void Measure() const;

  Vector3 EvaluatePosition(float t) const;
  // Derivative direction at t (not normalized; zero on a degenerate curve).
  Vector3 EvaluateTangent(float t) const;

  float NormalizedToParam(float t) const;
  float ParamToNormalized(float s) const;
  Vector3 PositionAtParam(float s) const;
  Vector3 TangentAtParam(float s) const;
  // The four Bezier control points of segment `seg` (0 .. SegmentCount() - 1).
  void SegmentControlPoints(int seg, Vector3 out[4]) const;

  // Changes whenever the knots change; copies share it with their source until edited.
  uint64_t revision() const { return revision_; }

  static Vector3 Bezier(const Vector3 c[4], float u);
  static Vector3 BezierDerivative(const Vector3 c[4], float u);

 private:
  void Touch();
  void Locate(float s, int& seg, float& u) const;

  std::vector<BezierKnot> knots_;
  uint64_t revision_ = 0;
  // cumulative_[g]: length from the start to sample g (g = seg * kSamplesPerSegment + j).
  mutable std::vector<float> cumulative_;
  mutable bool measured_ = false;
};

}  // namespace fr
