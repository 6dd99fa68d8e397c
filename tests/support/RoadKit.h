#pragma once
// The one way the tests build roads and crossings in code (the test city, the taxi test world
// and hand-made networks all go through it), so every test road has its edges laid out alike.
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {
class Crossing;
class Road;
class Transform;
}  // namespace fr

namespace fr::test {

// A road object `name` under `group` through `center`: its edges lie width / 2 to the left and
// right of the road's direction at each point (taken from the neighbouring points on the
// ground plane). A point with no direction of its own (a one-point road, or repeated points)
// takes +z, so the edges never collapse onto the center line.
Road* MakeRoad(Transform* group, const std::string& name, const std::vector<Vector3>& center, float width);

// A crossing object `name` under `group` at `position`, `arms` open arms, volume `size`.
Crossing* MakeCrossing(Transform* group, const std::string& name, const Vector3& position, int arms,
                       const Vector3& size);

// Joins the road's start (atRoadStart) or end to arm `arm` of the crossing (growing the arm
// list when needed), as the map files write it: marker 0 at the road's start, 1 at its end.
void JoinArm(Crossing* crossing, int arm, Road* road, bool atRoadStart);

}  // namespace fr::test
