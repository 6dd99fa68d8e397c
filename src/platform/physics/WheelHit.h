#pragma once
#include "platform/math/Vector3.h"

namespace fr {

class Collider;

// Where and how a wheel touches the ground.
struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;   // rolling direction on the ground plane
  Vector3 sidewaysDir;  // to the wheel's right on the ground plane
  float force = 0.0f;   // suspension force pressing the wheel to the ground (N)
  // Slip speeds in metres per second: forward is positive while the wheel turns slower than the
  // ground passes (braking), negative while it spins faster (accelerating); sideways is the
  // speed of the contact patch along sidewaysDir.
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

}  // namespace fr
