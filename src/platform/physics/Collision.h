#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a solid contact, seen from the object that receives the event.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;           // points from the other collider toward this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A solid contact between two colliders, handed to OnCollisionEnter / OnCollisionExit. Every
// field describes the other party, seen from the receiver.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, if it has one
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;  // empty on exit
  Vector3 relativeVelocity;            // the receiver's velocity minus the other's
  Vector3 impulse;                     // total impulse the solver applied at the contacts

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace fr
