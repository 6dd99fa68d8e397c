#pragma once
#include "platform/physics/Collider.h"

namespace fr {

// A box of `size` (full lengths along the object's axes) centred at `center`.
class BoxCollider : public Collider {
 public:
  static void Reflect(Reflector<BoxCollider>& r);

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& s);

  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
  Vector3 ShapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace fr
