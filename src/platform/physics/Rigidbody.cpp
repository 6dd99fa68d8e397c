/*
 * Drives a Bullet body while the component is simulated, and falls back on stored values or the
 * object's transform while rb_ is null. Settings are stored here and PhysicsWorld is told when the
 * body has to change, while velocities and forces go straight to rb_. Bullet's body frame sits at
 * the centre of mass, so poses are converted to and from the object's pivot. MovePosition and
 * MoveRotation only leave a target behind; the other pose setters take effect at once.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"

namespace fr {

FR_REGISTER(Rigidbody, Component);

namespace {
bool Finite(const Vector3& v, const Rigidbody* rb, const char* what) {
  if (v.IsFinite()) return true;
  Log::Warning(std::string("Rigidbody on \"") + rb->name() + "\": " + what + " is not a number; ignored");
  return false;
}
// A rotation must also have length, because callers normalise it. The limit is on the squared
// length, so (0, 0, 0, 2) passes with 4, while all zeros is refused.
bool Finite(const Quaternion& q, const Rigidbody* rb, const char* what) {
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
      (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f) {
    return true;
  }
  Log::Warning(std::string("Rigidbody on \"") + rb->name() + "\": " + what + " is not a rotation; ignored");
  return false;
}
}  // namespace

// Loaded values go straight into the members and skip the setters' checks, so OnEnable has to test
// the mass again.
void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
  r.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_)
      .Field("interpolation", &Rigidbody::interpolation_)
      .Field("centerOfMass", &Rigidbody::customCenterOfMass_)
      .Method("Sleep", &Rigidbody::Sleep)
      .Method("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // PhysicsWorld holds raw pointers to its bodies, so one destroyed while still registered has to
  // be taken out first.
  if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Rigidbody::OnEnable() {
  // A NaN mass fails the comparison, so the negated form catches it along with zero and negatives.
  if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
    Log::Warning("Rigidbody on \"" + name() + "\": mass must be above zero; using 1");
    mass_ = 1.0f;
  }
  PhysicsWorld::Get().Register(this);
}

void Rigidbody::OnDisable() { PhysicsWorld::Get().Unregister(this); }

// ---- settings ----

void Rigidbody::SetMass(float m) {
  if (!(m > 0.0f) || !std::isfinite(m)) {
    Log::Warning("Rigidbody on \"" + name() + "\": mass must be above zero; ignored");
    return;
  }
  if (m == mass_) return;
  mass_ = m;
  PhysicsWorld::Get().BodyMassChanged(this);
}

void Rigidbody::SetDrag(float d) {
  if (std::isfinite(d)) drag_ = std::max(0.0f, d);
}

void Rigidbody::SetAngularDrag(float d) {
  if (std::isfinite(d)) angularDrag_ = std::max(0.0f, d);
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (rb_) PhysicsWorld::Get().ApplyBodyFlags(this);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (rb_) PhysicsWorld::Get().BodySettingsChanged(this);
}

void Rigidbody::SetConstraints(int c) {
  if (constraints_ == c) return;
  constraints_ = c;
  if (rb_) PhysicsWorld::Get().ApplyBodyFlags(this);
}

void Rigidbody::SetMaxAngularVelocity(float v) {
  if (std::isfinite(v)) maxAngularVelocity_ = std::max(0.0f, v);
}

// ---- state ----

Vector3 Rigidbody::velocity() const { return rb_ ? FromBt(rb_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!Finite(v, this, "velocity")) return;
  // Without a body the value is kept for velocity() to return, even on a kinematic one, since that
  // test comes later.
  if (!rb_) {
    velocity_ = v;
    return;
  }
  if (isKinematic_) return;  // a kinematic body's velocity comes from its moves
  // The linear factor is a multiplier per axis: with (1, 0, 1), a request for (3, 4, 5) sets (3,
  // 0, 5).
  rb_->setLinearVelocity(ToBt(v) * rb_->getLinearFactor());
  // Setting a velocity does not wake a Bullet body by itself. Zero is left out, so a sleeping body
  // stays asleep.
  if (v.sqrMagnitude() > 0.0f) rb_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return rb_ ? FromBt(rb_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!Finite(w, this, "angular velocity")) return;
  if (!rb_) {
    angularVelocity_ = w;
    return;
  }
  if (isKinematic_) return;
  rb_->setAngularVelocity(ToBt(w) * rb_->getAngularFactor());
  if (w.sqrMagnitude() > 0.0f) rb_->activate(true);
}

// Needs rb_. The body's origin is the centre of mass, so the pivot lies back along the rotated
// offset: with an offset of (0, 1, 0), no rotation and a body at (5, 3, 0), the pivot is (5, 2,
// 0).
void Rigidbody::ObjectPose(Vector3& p, Quaternion& q) const {
  const btTransform& tr = rb_->getWorldTransform();
  q = Quaternion::Normalize(FromBt(tr.getRotation()));
  p = FromBt(tr.getOrigin()) - q * centerOfMass_;
}

Vector3 Rigidbody::position() const {
  if (!rb_) return transform()->position();
  Vector3 p;
  Quaternion q;
  ObjectPose(p, q);
  return p;
}

Quaternion Rigidbody::rotation() const {
  if (!rb_) return transform()->rotation();
  return Quaternion::Normalize(FromBt(rb_->getWorldTransform().getRotation()));
}

void Rigidbody::Teleport(const Vector3& p, const Quaternion& q) {
  Transform* t = transform();
  if (!rb_) {
    t->SetPositionAndRotation(p, q);
    return;
  }
  PhysicsWorld::Get().PlaceBody(this, p, q, true);
  t->SetPositionAndRotation(p, q);
  // Read after the write, so the recorded version includes this change and it does not look like a
  // new move by code.
  seenVersion_ = t->version();
}

void Rigidbody::SetPosition(const Vector3& p) {
  if (Finite(p, this, "position")) Teleport(p, rotation());
}

void Rigidbody::SetRotation(const Quaternion& q) {
  if (Finite(q, this, "rotation")) Teleport(position(), Quaternion::Normalize(q));
}

// Only records a target, and a later call before the world uses it replaces it. Position and
// rotation have separate flags, so either can be moved alone.
void Rigidbody::MovePosition(const Vector3& p) {
  if (!Finite(p, this, "position")) return;
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!Finite(q, this, "rotation")) return;
  moveRotation_ = Quaternion::Normalize(q);
  hasMoveRotation_ = true;
}

// The first finite value goes through even if it equals the computed centre, because it fixes the
// centre there. Later calls are compared with the last accepted value, so slow drift adds up until
// it passes the tolerance.
void Rigidbody::SetCenterOfMass(const Vector3& local) {
  if (!Finite(local, this, "centre of mass")) return;
  // Callers that follow a marker set it every frame; rounding noise must not rebuild the body.
  // A marker read back through a transform hundreds of units from the origin carries noise of
  // some 1e-5, so anything below 0.1 mm counts as no change.
  if (customCenterOfMass_ && Vector3::Approx(*customCenterOfMass_, local, 1e-4f)) return;
  customCenterOfMass_ = local;
  PhysicsWorld::Get().BodyMassChanged(this);
  if (!rb_) centerOfMass_ = local;
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_.reset();
  PhysicsWorld::Get().BodyMassChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (rb_) return FromBt(rb_->getCenterOfMassPosition());
  return transform()->position() + transform()->rotation() * centerOfMass_;
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // Unlike a velocity, a force given while there is no body is dropped and not kept.
  if (!rb_ || isKinematic_ || !Finite(force, this, "force")) return;
  const btVector3 f = ToBt(force);
  // Bullet divides by mass, so the modes that ignore it multiply first: with mass 2, an
  // acceleration of 3 becomes a force of 6 and comes out as 3 again.
  switch (mode) {
    case ForceMode::Force: rb_->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb_->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb_->applyCentralImpulse(f * mass_); break;
  }
  rb_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (!rb_ || isKinematic_ || !Finite(force, this, "force") || !Finite(worldPoint, this, "force position")) return;
  const btVector3 f = ToBt(force);
  // Bullet wants the arm from the centre of mass, in world axes: a force (0, 0, 10) applied 2
  // units along x gives a torque of (0, -20, 0). The mass factor below cancels mass for the push
  // only; the turn still depends on inertia.
  const btVector3 rel = ToBt(worldPoint) - rb_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb_->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb_->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: rb_->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb_->applyImpulse(f * mass_, rel); break;
  }
  rb_->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!rb_ || isKinematic_ || !Finite(torque, this, "torque")) return;
  const btVector3 t = ToBt(torque);
  // The modes that ignore mass ignore inertia too: turn the wanted angular change into torque.
  auto scaled = [&] {
    const btMatrix3x3 basis = rb_->getWorldTransform().getBasis();
    // inertia_ lies along the body's own axes, so the vector is turned into them, scaled per axis
    // and turned back. With inertia (1, 2, 4) and no rotation, (0, 3, 0) becomes (0, 6, 0).
    return basis * (ToBt(inertia_) * (basis.transpose() * t));
  };
  switch (mode) {
    case ForceMode::Force: rb_->applyTorque(t); break;
    case ForceMode::Acceleration: rb_->applyTorque(scaled()); break;
    case ForceMode::Impulse: rb_->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb_->applyTorqueImpulse(scaled()); break;
  }
  rb_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (!rb_) return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
  return FromBt(rb_->getVelocityInLocalPoint(ToBt(worldPoint) - rb_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
  return GetPointVelocity(position() + rotation() * localPoint);
}

// ---- sleep and interpolation ----

void Rigidbody::Sleep() {
  if (!rb_ || isKinematic_) return;
  // Cleared first, or the body would carry on with its old motion when woken.
  rb_->setLinearVelocity(btVector3(0, 0, 0));
  rb_->setAngularVelocity(btVector3(0, 0, 0));
  rb_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (rb_ && !isKinematic_) rb_->activate(true);
}

bool Rigidbody::IsSleeping() const { return rb_ && !isKinematic_ && rb_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::InterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const {
  if (!rb_) {
    position = transform()->position();
    rotation = transform()->rotation();
    return;
  }
  // The blend does not look at interpolation_; that choice is left to the caller.
  position = Vector3::Lerp(prevPosition_, curPosition_, alpha);
  rotation = Quaternion::Slerp(prevRotation_, curRotation_, alpha);
}

}  // namespace fr
