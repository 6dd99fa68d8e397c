/*
 * Keeps a capsule's settings and turns them into a Bullet capsule along x, y or z on request. The
 * setters store a value and call ShapeChanged, while BuildShape does the scaling and the limiting.
 * Reflect registers the members themselves and not the setters, so BuildShape checks the values
 * again.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(CapsuleCollider, Collider);

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
  r.Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetCenter(const Vector3& c) {
  if (!c.IsFinite()) return;
  center_ = c;
  ShapeChanged();
}

// A non-finite value is dropped without a rebuild. A negative one is stored as it is, and
// BuildShape takes its absolute value.
void CapsuleCollider::SetRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!std::isfinite(h)) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = Mathf::Clamp(axis, 0, 2);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
  const int axis = Mathf::Clamp(direction_, 0, 2);
  const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  // The caps must stay round, so the larger of the two crosswise scales sets the radius. Radius
  // 0.5 and height 2 along y at scale (1, 3, 2) give r = 1, h = 6 and a straight part of 4.
  const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  // std::max returns its first argument when that is NaN, so a bad radius still reaches the check
  // below; swapped, it would become 1e-3.
  const float r = std::max(std::fabs(radius_) * across, 1e-3f);
  const float h = std::fabs(height_) * s[axis];
  if (!std::isfinite(r) || !std::isfinite(h) || !center_.IsFinite()) {
    Log::Warning("CapsuleCollider on \"" + name() + "\": size or center is not a number; it has no shape");
    return nullptr;
  }
  // The physics engine measures only the straight part between the caps.
  const float straight = std::max(0.0f, h - 2.0f * r);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
    default: return std::make_unique<btCapsuleShape>(r, straight);
  }
}

}  // namespace fr
