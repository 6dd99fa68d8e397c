#pragma once
#include "platform/physics/Collider.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace fr {

// A car wheel: a suspension ray cast down the object's up axis from the wheel's centre, with a
// spring, a damper and a tyre that grips through friction curves. Put it on a child object of the
// car's rigid body; every physics step it pushes the body (suspension along the wheel's up,
// tyre forces on the ground plane). The wheel itself is not a shape: rays and triggers do not
// see it.
//
// The suspension carries the wheel's share of the body's weight at `targetPosition`; `spring`
// and `damper` act around that point. The tyre holds like static friction up to its grip (load
// times the curve's extremum times stiffness) and slides beyond it.
class WheelCollider : public Collider {
 public:
  static void Reflect(Reflector<WheelCollider>& r);

  Vector3 center;                 // wheel centre in the object's local space (suspension fully compressed)
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  float spring = 35000.0f;        // N per metre
  float damper = 4500.0f;         // N per metre per second
  float targetPosition = 0.5f;    // rest point: 0 fully extended, 1 fully compressed
  float mass = 20.0f;             // the wheel's own mass (its spin inertia)
  float wheelDampingRate = 0.25f; // rolling resistance torque (N m)
  float forceAppPointDistance = 0.0f;  // tyre forces act this far above the contact point
  float motorTorque = 0.0f;       // N m; positive drives forward
  float brakeTorque = 0.0f;       // N m
  float steerAngle = 0.0f;        // degrees about the wheel's up; positive turns right
  WheelFrictionCurve forwardFriction = WheelFrictionCurve::ForwardDefault();
  WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::SidewaysDefault();

  bool isGrounded() const { return grounded_; }
  // The ground contact of the last physics step; false while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where a drawn wheel goes: down the suspension, turned by the steer angle and its spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // World-space direction the suspension pushes along.
  Vector3 up() const;
  // Spin in revolutions per minute.
  float rpm() const;
  // The part of the body's mass this wheel carries.
  float sprungMass() const { return sprungMass_; }
  // How far the wheel hangs below its centre, 0 .. suspensionDistance.
  float suspensionExtension() const { return extension_; }

  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
  Vector3 ShapeCenter() const override { return center; }
  bool simulated() const override { return false; }

 private:
  friend class WheelSolver;

  bool grounded_ = false;
  WheelHit hit_;
  float extension_ = 0.0f;
  float spin_ = 0.0f;        // radians per second
  float spinAngle_ = 0.0f;   // degrees
  float sprungMass_ = 0.0f;
  bool sliding_ = false;     // sideways grip was lost last step
  bool spinning_ = false;    // forward grip was lost last step
};

}  // namespace fr
