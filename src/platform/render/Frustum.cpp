/*
 * Derives six inward-facing planes from a view-projection matrix and tests boxes and points
 * against them, rejecting what lies wholly behind one plane.
 */
#include <cmath>

#include "platform/render/Frustum.h"

namespace fr {

Frustum::Frustum(const Matrix4x4& vp) {
  // Gribb-Hartmann: each plane is the last row of the matrix plus or minus one of the others.
  auto row = [&](int r) { return Vector4(vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](const Vector4& a, const Vector4& b, float s) {
    return Vector4(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w);
  };
  planes_[0] = add(r3, r0, 1);   // left
  planes_[1] = add(r3, r0, -1);  // right
  planes_[2] = add(r3, r1, 1);   // bottom
  planes_[3] = add(r3, r1, -1);  // top
  planes_[4] = add(r3, r2, 1);   // near
  planes_[5] = add(r3, r2, -1);  // far
  for (auto& p : planes_) {
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // Unit normals turn the plane value into a distance. A zero normal is left alone, which avoids
    // dividing by 0.
    if (len > 0) p = Vector4(p.x / len, p.y / len, p.z / len, p.w / len);
  }
}

bool Frustum::Intersects(const Aabb& b) const {
  for (const auto& p : planes_) {
    // r is the box's reach along the plane normal, so d < -r puts all of it behind. A box outside
    // near a corner can still pass.
    const float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
    const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
    if (d < -r) return false;
  }
  return true;
}

bool Frustum::Contains(const Vector3& pt) const {
  for (const auto& p : planes_) {
    if (p.x * pt.x + p.y * pt.y + p.z * pt.z + p.w < 0) return false;
  }
  return true;
}

}  // namespace fr
