#pragma once
#include <cmath>

#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"

namespace fr {

// Axis-aligned box as the renderer keeps it: centre and half size, which is what culling and
// transforming a mesh's box need. (The ground-height tree keeps its boxes as two corners, in
// platform/math/Bounds.h, for bit-exact edges.)
struct Aabb {
  Vector3 center;
  Vector3 extents;  // half size

  Aabb() = default;
  Aabb(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  static Aabb FromMinMax(const Vector3& mn, const Vector3& mx) { return Aabb((mn + mx) * 0.5f, mx - mn); }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void Encapsulate(const Vector3& p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Aabb& b) {
    *this = FromMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
  }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
  }
  // The box around this box after an affine transform.
  Aabb Transformed(const Matrix4x4& m) const {
    Aabb r;
    r.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
      r.extents[row] = std::fabs(m.at(row, 0)) * extents.x + std::fabs(m.at(row, 1)) * extents.y +
                       std::fabs(m.at(row, 2)) * extents.z;
    }
    return r;
  }
};

}  // namespace fr
