#pragma once
#include <cstdint>

class btCollisionObject;

namespace fr {

class Collider;
class Rigidbody;

// What one collision object of the physics engine stands for. Its user pointer points here.
//  - Body: a rigid body; its solid colliders (on the object and its children) form one compound.
//  - Static: a solid collider with no rigid body above it.
//  - Trigger: a trigger collider; it follows its rigid body when it has one.
struct PhysicsProxy {
  enum class Kind : uint8_t { Body, Static, Trigger };
  Kind kind = Kind::Static;
  uint32_t id = 0;               // registration order; keeps event order deterministic
  Collider* collider = nullptr;  // Static and Trigger
  Rigidbody* body = nullptr;     // Body, and a Trigger that rides on a body
  btCollisionObject* object = nullptr;
  bool inWorld = false;
};

}  // namespace fr
