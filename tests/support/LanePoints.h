#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace fr::test {

// Points along a winding lane with slopes: steps of 6 to 12 units, heading turning smoothly.
// Shared by the spline tests and the spline benchmark so both measure the same curve.
std::vector<Vector3> LanePoints(int count);

}  // namespace fr::test
