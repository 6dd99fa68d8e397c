#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

// The geometry of a drift crossing, apart from the engine that drives it.
class DriftGeometry {
 public:
  DriftGeometry() = delete;

  // The corner a drift line cuts: line 1 runs through `start` (the taxi) toward the crossing at
  // `cross` as seen from `start1` (the old road's exit), line 2 through `end` (a drift end
  // point) toward the crossing as seen from `end1` (the new road's point there). The corner lies
  // 40 % of the way from the lines' intersection (on the ground plane, at line 1's height)
  // toward the middle of `start` and `end`; parallel lines give that middle.
  static Vector3 CornerPoint(const Vector3& start, const Vector3& start1, const Vector3& end, const Vector3& end1,
                             const Vector3& cross);

  // The drift line whose corner the taxi at `taxi` is closest to, among `corners`: a corner
  // counts when its neighbour (toward the last lane, or from lane 0 toward the first) is more
  // than `laneWidth` from the taxi; the current line `curve` wins when the taxi is nearer to its
  // corner than to the best of those.
  static int32_t NearestLine(const std::vector<Vector3>& corners, const Vector3& taxi, int32_t curve, float laneWidth);
};

}  // namespace fr
