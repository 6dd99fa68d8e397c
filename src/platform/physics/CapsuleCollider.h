#pragma once
#include "platform/physics/Collider.h"

namespace fr {

// A capsule along one of the object's axes (`direction` 0 = x, 1 = y, 2 = z); `height` is the
// full length including both caps.
class CapsuleCollider : public Collider {
 public:
  static void Reflect(Reflector<CapsuleCollider>& r);

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);

  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
  Vector3 ShapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace fr
