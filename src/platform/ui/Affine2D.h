#pragma once
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr {

// A 2D affine map p -> (a x + c y + tx, b x + d y + ty): how a UI rectangle's local space lands
// on the screen. UI rotations about x or y (a card flip) are kept as their flat projection.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Translation, then rotation and scale, as a transform's local placement.
  static Affine2D FromTRS(Vector2 t, const Quaternion& q, const Vector3& s) {
    const Vector3 ex = q * Vector3(s.x, 0, 0), ey = q * Vector3(0, s.y, 0);
    return {ex.x, ex.y, ey.x, ey.y, t.x, t.y};
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float determinant() const { return a * d - b * c; }
  // False (and identity) when the map squashes everything onto a line (a scale of 0).
  bool Inverse(Affine2D& out) const {
    const float det = determinant();
    if (std::fabs(det) < 1e-12f) {
      out = {};
      return false;
    }
    const float k = 1.0f / det;
    out = {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
    return true;
  }
  bool IsAxisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
  bool operator==(const Affine2D& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
};

}  // namespace fr
