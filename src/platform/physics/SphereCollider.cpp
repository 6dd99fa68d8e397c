/*
 * Keeps a sphere's centre and radius, calls ShapeChanged when a finite value is set, and builds
 * the Bullet sphere for a given scale.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(SphereCollider, Collider);

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
  r.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetCenter(const Vector3& c) {
  if (!c.IsFinite()) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
  // A Bullet sphere cannot be stretched, so one factor serves all axes: scale (1, -3, 2) with
  // radius 0.5 gives 1.5.
  const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const float r = std::fabs(radius_) * s;
  if (!std::isfinite(r) || !center_.IsFinite()) {
    Log::Warning("SphereCollider on \"" + name() + "\": radius or center is not a number; it has no shape");
    return nullptr;
  }
  // The floor keeps a zero radius or scale from giving an empty sphere.
  return std::make_unique<btSphereShape>(std::max(r, 1e-3f));
}

}  // namespace fr
