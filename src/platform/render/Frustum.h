#pragma once
#include "platform/render/Aabb.h"
#include "platform/render/Matrix4x4.h"

namespace fr {

// The six planes of a camera's view volume, for culling.
class Frustum {
 public:
  explicit Frustum(const Matrix4x4& viewProj);
  bool Intersects(const Aabb& b) const;
  bool Contains(const Vector3& p) const;

 private:
  Vector4 planes_[6];  // ax + by + cz + d >= 0 inside
};

}  // namespace fr
