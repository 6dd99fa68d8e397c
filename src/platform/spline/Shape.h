#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/spline/Spline.h"

namespace fr {

template <class T>
class Reflector;

// Result of a nearest-point search.
struct SplineHit {
  bool valid = false;     // false only for a spline without knots
  Vector3 point;          // world point on the curve (with the curve's own height)
  int knot = 0;           // index of the knot that begins the segment holding the point
  Vector3 tangent;        // unit world direction of travel toward higher knot indices
  float t = 0;            // normalized length position of the point, 0..1
};

// A scene object holding one or more Bezier splines. Knots live in the shape's local space and
// the shape's transform places them in the world; every world-space call below converts
// through it. Calls name a spline by index and default to spline 0, the one game code uses.
//
// The shape also carries two point lists that travel with a lane path (`draftStart`,
// `draftEnd`: where each lane of the current road begins and ends, in world space); the shape
// itself never reads them.
class Shape : public Component {
 public:
  Shape();

  std::vector<Vector3> draftStart;
  std::vector<Vector3> draftEnd;

  int splineCount() const { return static_cast<int>(splines_.size()); }
  // The spline at `index`; the mutable form creates empty splines up to it.
  Spline& spline(int index = 0);
  const Spline& spline(int index = 0) const;
  // Puts an independent copy of `s` in slot `index`.
  void SetSpline(int index, const Spline& s);

  // Normalized length position 0..1 to a world point / a unit world direction.
  Vector3 Interpolate(float t, int index = 0) const;
  Vector3 InterpolateLocal(float t, int index = 0) const;
  Vector3 InterpolateTangent(float t, int index = 0) const;

  // The point of the curve nearest to `worldPoint`, measured in x and z only. A coarse pass
  // over the length-table samples finds the closest sample; each iteration then halves the
  // search step around it, so 15 iterations resolve the curve parameter to 1/2^19 of a segment.
  SplineHit NearestPointXZ(const Vector3& worldPoint, int iterations, int index = 0) const;

  int KnotCount(int index = 0) const { return spline(index).Count(); }
  Vector3 KnotWorldPosition(int knot, int index = 0) const;
  // Moves a knot to a world point; its handles move with it.
  void SetKnotWorldPosition(int knot, const Vector3& worldPoint, int index = 0);
  void AddKnotWorld(const Vector3& worldPoint, int index = 0);
  void RemoveLastKnot(int index = 0);
  void ReverseKnots(int index = 0);
  // Moves every knot by a world-space offset.
  void TranslateKnots(const Vector3& worldOffset, int index = 0);
  // Rebuilds the spline as an open curve through the world points, with automatic smooth
  // handles, and measures it.
  void RebuildFromWorldPoints(const std::vector<Vector3>& worldPoints, int index = 0);
  void AutoSmooth(int index = 0);
  float Length(int index = 0) const { return spline(index).Length(); }
  void Measure(int index = 0) const { spline(index).Measure(); }

  Vector3 LocalToWorld(const Vector3& p) const;
  Vector3 WorldToLocal(const Vector3& p) const;

  static void Reflect(Reflector<Shape>& r);

 private:
  // World-space copy of one spline's geometry, kept while neither the spline nor the shape's
  // placement changes: nearest-point searches then need no transform per sample.
  struct WorldCache {
    uint64_t revision = ~0ull;
    uint64_t placement = 0;
    std::vector<Vector3> control;  // 4 per segment
    std::vector<float> box;        // minX, maxX, minZ, maxZ per segment
    std::vector<float> sampleX, sampleZ;  // kSamplesPerSegment * segments + 1
  };
  const WorldCache& Cached(int index) const;

  std::vector<Spline> splines_;
  mutable std::vector<WorldCache> caches_;
};

}  // namespace fr
