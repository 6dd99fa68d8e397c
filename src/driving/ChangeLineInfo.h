#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"

namespace fr {

// The state of one lane change, owned by the taxi engine. `next_kn` is the only switch: -1 means
// no change is under way; 0 or more names the path segment that completes it. The rest is only
// for the rebound that may undo the change.
struct ChangeLineInfo {
  Vector3 nextPos;    // world position of the knot where the new lane is joined
  Vector3 preAngle;   // the body's Euler angles (degrees) when the change began
  int32_t next_kn = -1;
};

}  // namespace fr
