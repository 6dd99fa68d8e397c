#pragma once
#include "platform/math/Vector3.h"

namespace fr {

// One knot of a cubic Bezier spline, in the local space of the shape that holds it. The handles
// are offsets from the knot: the curve leaves the knot toward position + handleOut and reaches
// it coming from position + handleIn. Keeping them relative means a knot can be moved and its
// handles travel with it.
struct BezierKnot {
  Vector3 position;
  Vector3 handleIn;
  Vector3 handleOut;

  BezierKnot() = default;
  explicit BezierKnot(const Vector3& p) : position(p) {}
  BezierKnot(const Vector3& p, const Vector3& in, const Vector3& out) : position(p), handleIn(in), handleOut(out) {}
};

}  // namespace fr
