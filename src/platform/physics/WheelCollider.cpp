/*
 * Registers a wheel's settings by name for reflection and turns the state WheelSolver leaves after
 * each physics step into a ground hit, a spin rate and a drawing pose. No forces are computed
 * here.
 */
#include "platform/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

FR_REGISTER(WheelCollider, Collider);

void WheelCollider::Reflect(Reflector<WheelCollider>& r) {
  r.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("spring", &WheelCollider::spring)
      .Field("damper", &WheelCollider::damper)
      .Field("targetPosition", &WheelCollider::targetPosition)
      .Field("mass", &WheelCollider::mass)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // In the air the caller's hit is left untouched, so check the result before using it.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

Vector3 WheelCollider::up() const { return transform()->up(); }

// One turn is 2 pi radians: a spin_ of 62.8 radians per second reads as about 600.
float WheelCollider::rpm() const { return spin_ * 60.0f / (2.0f * Mathf::PI); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  position = t->TransformPoint(center) - t->up() * extension_;
  // The rightmost rotation acts first: spin about the axle, then steer, then the object's own
  // rotation. Swapped, a steered wheel would tumble about the unsteered axle.
  rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
             Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

std::unique_ptr<btCollisionShape> WheelCollider::BuildShape(const Vector3&) const { return nullptr; }

}  // namespace fr
