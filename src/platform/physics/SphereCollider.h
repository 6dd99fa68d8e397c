#pragma once
#include "platform/physics/Collider.h"

namespace fr {

// A ball of `radius` centred at `center`; the object's largest scale axis scales it.
class SphereCollider : public Collider {
 public:
  static void Reflect(Reflector<SphereCollider>& r);

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);

  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
  Vector3 ShapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace fr
