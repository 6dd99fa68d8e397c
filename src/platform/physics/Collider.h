#pragma once
#include <cstdint>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace fr {

class Rigidbody;

// Base of the shapes the physics engine sees. A collider moves with the nearest rigid body on
// its object or above it (the body's colliders form one compound); with none it is static.
// Trigger colliders report overlaps (OnTriggerEnter/Exit) and never push anything.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  static void Reflect(Reflector<Collider>& r);

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  // Surface material: friction (0 = ice) and bounciness (0 = no bounce, 1 = full). Where two
  // surfaces meet the friction is averaged and the larger bounciness wins.
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The rigid body this collider moves with, or null for a static one.
  Rigidbody* attachedRigidbody() const { return body_; }
  // World-space box around the shape as the physics engine sees it; false while it has none.
  bool GetWorldBounds(Vector3& min, Vector3& max) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;

  // Engine internals.
  // Builds the shape in the collider's own frame, sized by the object's world scale; null when
  // the collider has nothing to collide with (a degenerate size, an empty mesh).
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
  // Local offset of the shape from the object's pivot (scaled like a point of the object).
  virtual Vector3 ShapeCenter() const { return Vector3::zero(); }
  // Wheels take part by casting rays, not as shapes.
  virtual bool simulated() const { return true; }
  // A static triangle mesh cannot be part of a moving body.
  virtual bool concave() const { return false; }

 protected:
  // Setters that change the shape call this; the physics engine rebuilds it.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;

  // Physics state, kept by PhysicsWorld.
  bool registered_ = false;
  Rigidbody* body_ = nullptr;                   // attached body (compound child, riding trigger, wheel)
  std::unique_ptr<btCollisionShape> shape_;     // built shape
  std::unique_ptr<btCollisionObject> object_;   // own collision object (static or trigger)
  PhysicsProxy proxy_;
  bool inCompound_ = false;
  Vector3 builtScale_ = Vector3::one();
  Vector3 localPos_;                            // pose in the body's object frame (compound child)
  Quaternion localRot_;
  uint64_t seenVersion_ = 0;
  int seenLayer_ = 0;
};

}  // namespace fr
