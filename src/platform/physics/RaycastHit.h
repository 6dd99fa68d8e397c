#pragma once
#include "platform/math/Vector3.h"

namespace fr {

class Collider;
class Rigidbody;
class Transform;

// The result of a ray or sphere cast.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // surface normal, facing the caster
  float distance = 0.0f;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // the triangle hit on a mesh collider, else -1

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

}  // namespace fr
