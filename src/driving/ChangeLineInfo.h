#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"

namespace fr {

// A lane change in progress, kept by the taxi engine. The change is under way while `next_kn`
// is 0 or more; it ends when the taxi's path segment reaches that knot.
struct ChangeLineInfo {
  Vector3 nextPos;    // world position of the knot where the new lane is joined
  Vector3 preAngle;   // the body's Euler angles (degrees) when the change began
  int32_t next_kn = -1;
};

}  // namespace fr
