/*
 * Keeps a list of splines in the object's local space and lets callers work with them in world
 * space. The codecs and Reflect carry them to and from scene files, and the knot methods convert
 * points before passing them to the chosen spline. NearestPointXZ searches world-space control
 * points, boxes and samples that Cached prepares, first by sample and then by ever smaller steps.
 * Cached rebuilds them only when the spline's revision or the transform's version differs from the
 * stored one.
 */
#include "platform/spline/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

// Knots in scene files: {"position": [x, y, z], "handleIn": [...], "handleOut": [...]} or just
// [x, y, z] (a knot without handles).
template <>
struct FieldCodec<BezierKnot> {
  static bool Read(BezierKnot& k, const json& j, RefContext* ctx, GameObject* holder) {
    // Starts from a fresh knot, so handles missing from the file are not left over from an earlier
    // value.
    k = BezierKnot();
    if (j.is_array()) return FieldCodec<Vector3>::Read(k.position, j, ctx, holder);
    if (!j.is_object() || !j.contains("position")) return false;
    if (!FieldCodec<Vector3>::Read(k.position, j["position"], ctx, holder)) return false;
    if (j.contains("handleIn") && !FieldCodec<Vector3>::Read(k.handleIn, j["handleIn"], ctx, holder)) return false;
    if (j.contains("handleOut") && !FieldCodec<Vector3>::Read(k.handleOut, j["handleOut"], ctx, holder)) return false;
    return true;
  }
  static json Write(const BezierKnot& k, RefContext* ctx) {
    return json{{"position", FieldCodec<Vector3>::Write(k.position, ctx)},
                {"handleIn", FieldCodec<Vector3>::Write(k.handleIn, ctx)},
                {"handleOut", FieldCodec<Vector3>::Write(k.handleOut, ctx)}};
  }
};

// Splines in scene files: {"knots": [knot, ...]} with explicit handles, or
// {"points": [[x, y, z], ...]}: a smooth curve through the points with automatic handles.
template <>
struct FieldCodec<Spline> {
  static bool Read(Spline& s, const json& j, RefContext* ctx, GameObject* holder) {
    if (!j.is_object()) return false;
    // When both forms are present, "points" wins and "knots" is not looked at.
    if (j.contains("points")) {
      std::vector<Vector3> points;
      if (!FieldCodec<std::vector<Vector3>>::Read(points, j["points"], ctx, holder)) return false;
      s.SetPoints(points);
      return true;
    }
    std::vector<BezierKnot> knots;
    if (j.contains("knots") && !FieldCodec<std::vector<BezierKnot>>::Read(knots, j["knots"], ctx, holder)) {
      return false;
    }
    // An object with neither key is accepted and gives a spline without knots.
    s.SetKnots(std::move(knots));
    return true;
  }
  // Writes knots whichever form was read, so a spline given as points is saved with its handles
  // spelled out.
  static json Write(const Spline& s, RefContext* ctx) {
    return json{{"knots", FieldCodec<std::vector<BezierKnot>>::Write(s.knots(), ctx)}};
  }
};

void Shape::Reflect(Reflector<Shape>& r) {
  r.Field("splines", &Shape::splines_).Field("draftStart", &Shape::draftStart).Field("draftEnd", &Shape::draftEnd);
}

FR_REGISTER(Shape, Component);

namespace {
// Stands in for a spline that does not exist, so const queries can return a reference for a bad
// index.
const Spline& EmptySpline() {
  static const Spline empty;
  return empty;
}

// One coordinate of the cubic Bezier with control points c[0] to c[3], without the cost of the
// others. At u = 0.5 it is (c0 + 3 c1 + 3 c2 + c3) / 8.
inline float BezierX(const Vector3* c, float u) {
  const float v = 1.0f - u;
  return c[0].x * v * v * v + 3.0f * u * v * (c[1].x * v + c[2].x * u) + c[3].x * u * u * u;
}
inline float BezierZ(const Vector3* c, float u) {
  const float v = 1.0f - u;
  return c[0].z * v * v * v + 3.0f * u * v * (c[1].z * v + c[2].z * u) + c[3].z * u * u * u;
}
}  // namespace

Shape::Shape() : splines_(1) {}

// Grows the list to reach the index: asking for 3 in a list of one makes four splines. Growing may
// move them, so a reference from an earlier call must not be kept. A negative index means 0.
Spline& Shape::spline(int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= splines_.size()) splines_.resize(static_cast<size_t>(index) + 1);
  return splines_[static_cast<size_t>(index)];
}

// Unlike the other overload this cannot grow the list, so a negative or too large index gives the
// empty spline.
const Spline& Shape::spline(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= splines_.size()) return EmptySpline();
  return splines_[static_cast<size_t>(index)];
}

void Shape::SetSpline(int index, const Spline& s) { spline(index) = s; }

Vector3 Shape::LocalToWorld(const Vector3& p) const { return transform()->TransformPoint(p); }

Vector3 Shape::WorldToLocal(const Vector3& p) const { return transform()->InverseTransformPoint(p); }

Vector3 Shape::InterpolateLocal(float t, int index) const { return spline(index).EvaluatePosition(t); }

Vector3 Shape::Interpolate(float t, int index) const { return LocalToWorld(spline(index).EvaluatePosition(t)); }

Vector3 Shape::InterpolateTangent(float t, int index) const {
  // Normalised after the transform, since the object's scale can change the length.
  return transform()->TransformVector(spline(index).EvaluateTangent(t)).normalized();
}

Vector3 Shape::KnotWorldPosition(int knot, int index) const {
  const Spline& s = spline(index);
  // A knot that does not exist is answered with the object's own position.
  if (knot < 0 || knot >= s.Count()) return transform()->position();
  return LocalToWorld(s.knot(knot).position);
}

void Shape::SetKnotWorldPosition(int knot, const Vector3& worldPoint, int index) {
  spline(index).SetKnotPosition(knot, WorldToLocal(worldPoint));
}

void Shape::AddKnotWorld(const Vector3& worldPoint, int index) { spline(index).Add(WorldToLocal(worldPoint)); }

void Shape::RemoveLastKnot(int index) { spline(index).RemoveLast(); }

void Shape::ReverseKnots(int index) { spline(index).Reverse(); }

void Shape::TranslateKnots(const Vector3& worldOffset, int index) {
  // An offset is converted as a vector, not as a point, so that the object's position does not
  // enter into it.
  spline(index).Translate(transform()->InverseTransformVector(worldOffset));
}

void Shape::RebuildFromWorldPoints(const std::vector<Vector3>& worldPoints, int index) {
  std::vector<Vector3> local;
  local.reserve(worldPoints.size());
  for (const auto& p : worldPoints) local.push_back(WorldToLocal(p));
  Spline& s = spline(index);
  s.SetPoints(local);
  s.Measure();
}

void Shape::AutoSmooth(int index) { spline(index).AutoSmooth(); }

// The index must be that of an existing spline, as it is not checked here. NearestPointXZ ensures
// this: a bad index gives it the empty spline, and it returns before calling.
const Shape::WorldCache& Shape::Cached(int index) const {
  if (caches_.size() < splines_.size()) caches_.resize(splines_.size());
  WorldCache& c = caches_[static_cast<size_t>(index)];
  const Spline& s = splines_[static_cast<size_t>(index)];
  const Transform* tr = transform();
  // Building reads the world placement, which leaves the transform clean: its next move (or
  // an ancestor's) is then sure to bump the version.
  if (c.revision == s.revision() && c.placement == tr->version()) return c;
  c.revision = s.revision();
  c.placement = tr->version();
  const int segs = s.SegmentCount();
  constexpr int S = Spline::kSamplesPerSegment;
  c.control.resize(static_cast<size_t>(segs) * 4);
  c.box.resize(static_cast<size_t>(segs) * 4);
  // Neighbouring segments share the sample at their common knot, hence the single extra one: 3
  // segments with S = 8 would need 25.
  c.sampleX.resize(static_cast<size_t>(segs * S + 1));
  c.sampleZ.resize(static_cast<size_t>(segs * S + 1));
  for (int seg = 0; seg < segs; ++seg) {
    Vector3* w = &c.control[static_cast<size_t>(seg) * 4];
    s.SegmentControlPoints(seg, w);
    // Moving the four control points moves the whole curve with them, so the samples need no
    // transform of their own.
    for (int k = 0; k < 4; ++k) w[k] = tr->TransformPoint(w[k]);
    // A Bezier segment lies inside the hull of its control points: their box bounds it.
    float* b = &c.box[static_cast<size_t>(seg) * 4];
    b[0] = std::min({w[0].x, w[1].x, w[2].x, w[3].x});
    b[1] = std::max({w[0].x, w[1].x, w[2].x, w[3].x});
    b[2] = std::min({w[0].z, w[1].z, w[2].z, w[3].z});
    b[3] = std::max({w[0].z, w[1].z, w[2].z, w[3].z});
    for (int j = 0; j <= S; ++j) {
      const float u = static_cast<float>(j) / S;
      c.sampleX[static_cast<size_t>(seg * S + j)] = BezierX(w, u);
      c.sampleZ[static_cast<size_t>(seg * S + j)] = BezierZ(w, u);
    }
  }
  return c;
}

SplineHit Shape::NearestPointXZ(const Vector3& q, int iterations, int index) const {
  SplineHit hit;
  const Spline& s = spline(index);
  if (s.empty()) return hit;
  hit.valid = true;
  // A single knot has no segment to search, so only the point is set.
  if (s.Count() == 1) {
    hit.point = LocalToWorld(s.knot(0).position);
    return hit;
  }
  const WorldCache& c = Cached(index);
  const int segs = s.SegmentCount();
  constexpr int S = Spline::kSamplesPerSegment;

  // Squared distance in XZ from q to the segment's box, 0 inside it. With the box at x 2..5 and
  // q.x = 1, level in z, it is 1. No point of the segment can be nearer than this.
  auto lowerBound = [&](int seg) {
    const float* b = &c.box[static_cast<size_t>(seg) * 4];
    const float dx = std::max({b[0] - q.x, 0.0f, q.x - b[1]});
    const float dz = std::max({b[2] - q.z, 0.0f, q.z - b[3]});
    return dx * dx + dz * dz;
  };
  float best = std::numeric_limits<float>::infinity();
  int bestSample = 0;
  auto scan = [&](int seg) {
    const int g0 = seg * S;
    for (int j = 0; j <= S; ++j) {
      const float dx = c.sampleX[static_cast<size_t>(g0 + j)] - q.x;
      const float dz = c.sampleZ[static_cast<size_t>(g0 + j)] - q.z;
      const float d = dx * dx + dz * dz;
      if (d < best) {
        best = d;
        bestSample = g0 + j;
      }
    }
  };
  // Start with the segment whose box is nearest, then visit only segments that could beat it.
  int first = 0;
  float firstBound = std::numeric_limits<float>::infinity();
  for (int seg = 0; seg < segs; ++seg) {
    const float lb = lowerBound(seg);
    if (lb < firstBound) {
      firstBound = lb;
      first = seg;
    }
  }
  scan(first);
  for (int seg = 0; seg < segs; ++seg) {
    // A box no nearer than the best sample cannot hold a better one: with best = 4, a box at 9 is
    // skipped.
    if (seg != first && lowerBound(seg) < best) scan(seg);
  }

  const float maxParam = static_cast<float>(segs);
  auto distAt = [&](float p) {
    // The whole part of p is the segment and the rest is u. The far end needs the clamp: with 3
    // segments, p = 3 becomes segment 2 at u = 1.
    const int seg = std::min(static_cast<int>(p), segs - 1);
    const float u = p - static_cast<float>(seg);
    const Vector3* w = &c.control[static_cast<size_t>(seg) * 4];
    const float dx = BezierX(w, u) - q.x, dz = BezierZ(w, u) - q.z;
    return dx * dx + dz * dz;
  };
  float p = static_cast<float>(bestSample) / S;
  float step = 1.0f / S;
  for (int i = 0; i < iterations; ++i) {
    // Tries half a step to either side and moves only if that is nearer, so the result is not
    // worse than the best sample. With S = 8 the tries are 1/16 away, then 1/32. If both sides
    // improve, the nearer wins, as b is compared with a best already lowered by a.
    step *= 0.5f;
    const float a = std::max(p - step, 0.0f), b = std::min(p + step, maxParam);
    const float da = distAt(a), db = distAt(b);
    if (da < best) {
      best = da;
      p = a;
    }
    if (db < best) {
      best = db;
      p = b;
    }
  }

  // The refinement may have crossed a knot, so the segment is worked out again from the final p.
  const int seg = std::min(static_cast<int>(p), segs - 1);
  const float u = p - static_cast<float>(seg);
  const Vector3* w = &c.control[static_cast<size_t>(seg) * 4];
  // Height plays no part in the search; it enters only here, as the curve's own y at the point
  // found.
  hit.point = Spline::Bezier(w, u);
  hit.knot = seg;
  Vector3 d = Spline::BezierDerivative(w, u);
  // The derivative vanishes at a knot without handles, such as one written as plain [x, y, z]. The
  // line from the segment's start to its end then gives the direction.
  if (d.sqrMagnitude() < 1e-12f) d = w[3] - w[0];
  hit.tangent = d.normalized();
  hit.t = s.ParamToNormalized(p);
  return hit;
}

}  // namespace fr
