#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

class btCompoundShape;
class btRigidBody;

namespace fr {

class Collider;
class WheelCollider;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons, over the next physics step (mass matters)
  Acceleration,    // metres per second squared, over the next step (mass ignored)
  Impulse,         // newton seconds, at once (mass matters)
  VelocityChange,  // metres per second, at once (mass ignored)
};

// Axes a body may not move along or turn about (world axes), combined as bits.
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
  };
};

// Whether a renderer should draw the body between its last two physics poses.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// A body the physics engine moves. Its shape is every collider on its object and below it
// (down to the next body); its centre of mass and inertia come from those shapes unless set.
// After every physics step its object (and so its children) is put where the body is; moving the
// object's transform from code teleports the body.
//
// Kinematic bodies are moved by their transform or by MovePosition/MoveRotation and push
// dynamic bodies without being pushed back.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  static void Reflect(Reflector<Rigidbody>& r);

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  int constraints() const { return constraints_; }
  void SetConstraints(int c);
  // Angular speed limit in radians per second (7 by default, as game code expects).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float v);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }

  // Velocity of the centre of mass (world units per second), angular velocity in radians per
  // second about world axes. Frozen axes read and stay zero.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  // The object's pivot and rotation as the body has them. Setting them teleports the body (its
  // object follows at once); velocity is kept.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Moves a kinematic body there during the next physics step, with the velocity that takes
  // (so it pushes what it meets); on a dynamic body the same as setting the pose.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  // Centre of mass in the object's frame (rotated with it, in world units). Setting it keeps it
  // there when colliders are added or removed; ResetCenterOfMass goes back to the computed one.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia about the centre of mass, along the object's axes.
  Vector3 inertiaTensor() const { return inertia_; }

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Pose between the last two physics steps: alpha 0 is the step before, 1 the latest.
  void InterpolatedPose(float alpha, Vector3& position, Quaternion& rotation) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelSolver;
  friend class ContactTracker;

  bool simulated() const { return rb_ != nullptr; }
  void ObjectPose(Vector3& p, Quaternion& q) const;
  void Teleport(const Vector3& p, const Quaternion& q);

  // Settings (scene files write these).
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 7.0f;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  std::optional<Vector3> customCenterOfMass_;

  // Kept while the body is out of the simulation.
  Vector3 velocity_;
  Vector3 angularVelocity_;

  // Physics state, kept by PhysicsWorld.
  bool registered_ = false;
  std::unique_ptr<btRigidBody> rb_;
  std::unique_ptr<btCompoundShape> compound_;
  PhysicsProxy proxy_;
  std::vector<Collider*> solids_;       // compound children, in child order
  std::vector<Collider*> triggers_;     // trigger colliders riding on this body
  std::vector<WheelCollider*> wheels_;
  Vector3 centerOfMass_;
  Vector3 inertia_ = Vector3::one();
  uint64_t seenVersion_ = 0;
  int seenLayer_ = 0;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  Vector3 impactVelocity_;  // velocity going into the last step (what collisions report)
  Vector3 prevPosition_, curPosition_;
  Quaternion prevRotation_, curRotation_;
};

}  // namespace fr
