#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(BoxCollider, Collider);

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
  r.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

void BoxCollider::SetCenter(const Vector3& c) {
  if (!c.IsFinite()) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  if (!s.IsFinite()) return;
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
  Vector3 half = Vector3::Scale(size_, scale) * 0.5f;
  if (!half.IsFinite() || !center_.IsFinite()) {
    Log::Warning("BoxCollider on \"" + name() + "\": size or center is not a number; it has no shape");
    return nullptr;
  }
  // A flat box still collides: keep a sliver of thickness. The engine keeps its rounding margin
  // within a tenth of the smallest half extent.
  half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f), std::max(std::fabs(half.z), 1e-3f)};
  return std::make_unique<btBoxShape>(ToBt(half));
}

}  // namespace fr
