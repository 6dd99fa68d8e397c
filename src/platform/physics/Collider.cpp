/*
 * Holds the settings common to all colliders and passes changes on to PhysicsWorld, which does the
 * simulation work. Enabling registers the collider and disabling removes it. In between,
 * registered_ gates the notifications, so a setter used outside that time only stores its value.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(Collider, Component);

void Collider::Reflect(Reflector<Collider>& r) {
  r.Field("isTrigger", &Collider::isTrigger_).Field("friction", &Collider::friction_).Field("bounciness", &Collider::bounciness_);
}

// Defined here because the unique_ptr members need the complete Bullet types, which the header
// only forward-declares.
Collider::Collider() = default;

Collider::~Collider() {
  // Normally OnDisable has already taken it out of the simulation.
  if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Collider::SetIsTrigger(bool on) {
  // Setting the same value again must not cost a Rehome.
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (registered_) PhysicsWorld::Get().Rehome(this);
}

void Collider::SetFriction(float f) {
  if (!std::isfinite(f)) return;
  // Negative friction becomes 0; there is no upper limit.
  friction_ = std::max(0.0f, f);
  if (registered_) PhysicsWorld::Get().MaterialChanged(this);
}

void Collider::SetBounciness(float b) {
  if (!std::isfinite(b)) return;
  bounciness_ = Mathf::Clamp01(b);
  if (registered_) PhysicsWorld::Get().MaterialChanged(this);
}

bool Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
  // When not registered, min and max are left untouched.
  return registered_ && PhysicsWorld::Get().ColliderBounds(this, min, max);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(this); }

void Collider::OnDisable() { PhysicsWorld::Get().Unregister(this); }

void Collider::OnParentChanged() {
  // Put under (or taken from) a rigid body: it moves with whatever is above it now.
  if (registered_) PhysicsWorld::Get().Reparented(this);
}

void Collider::ShapeChanged() {
  if (registered_) PhysicsWorld::Get().RebuildShape(this);
}

}  // namespace fr
