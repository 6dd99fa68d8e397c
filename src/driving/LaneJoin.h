#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Shape;

// Where a lane change leaves the working path: the knots of the path that lie behind the taxi
// (up to the one that begins its segment) and then the new lane's knots from its first knot at
// least half a lane ahead of the taxi. The knots of two lanes are not numbered alike (lead-ins
// after a crossing differ in length, a kept drift path has two extra knots), so the join is
// found on the new lane itself, never by index.
struct LaneJoin {
  int32_t joined = 0;   // index in `out` of the first new-lane knot
  int32_t segment = 0;  // the taxi's segment on the rebuilt path

  // Fills `out` with the world positions of the rebuilt path's knots. `wp` is the working path
  // (at least two knots), `nw` the new lane (at least one), `kn` the taxi's segment on `wp`;
  // with `bigCar` the joined knot moves halfway toward beside the taxi, a sharper cut.
  static LaneJoin Build(const Shape& wp, const Shape& nw, const Vector3& taxi, int32_t kn, bool isReverse, bool bigCar,
                        std::vector<Vector3>& out);
};

}  // namespace fr
