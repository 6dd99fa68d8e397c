#pragma once
#include <optional>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class btCollisionShape;

namespace fr {

// Centre of mass and inertia of a body made of several shapes of one density, in the body's
// object frame.
struct BodyMass {
  struct Part {
    const btCollisionShape* shape;
    Vector3 position;  // in the object frame
    Quaternion rotation;
  };

  Vector3 centerOfMass;
  Vector3 inertia;  // about the centre of mass, along the object's axes

  // With `fixedCenter` the inertia is taken about that point instead of the shapes' centroid.
  static BodyMass Of(const std::vector<Part>& parts, float mass, const std::optional<Vector3>& fixedCenter);
};

}  // namespace fr
