#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Shape;

// Edits the taxi's working path for a lane change: the part behind the taxi stays, the rest
// follows the new lane from where the two are joined (LaneJoin finds the join). Everything it
// needs comes in as arguments, so it can be tried on two shapes with no taxi around.
//
// The change is under way until the taxi's path segment reaches `doneAt`; -1 means it needs no
// waiting (an undone change, which the rebound steers by itself).
class LaneChangePath {
 public:
  LaneChangePath() = delete;

  struct Edit {
    int32_t segment = 0;   // the taxi's segment on the rebuilt path
    int32_t doneAt = -1;   // the segment that completes the change, -1 for none
    bool joinedMidLane = false;  // joined ahead of the taxi on the lane (not at one of its ends)
    Vector3 joinPos;       // world position of the joined knot, when joinedMidLane
  };

  // Rebuilds `wp` (at least two knots) onto `lane` (at least one) for a taxi at `taxi` on
  // segment `kn`. `bigCarAhead` cuts over sharper; `undo` takes back the change under way.
  // `scratch` holds the knots while the path is rebuilt.
  static Edit Apply(Shape& wp, const Shape& lane, const Vector3& taxi, int32_t kn, bool isReverse, bool bigCarAhead,
                    bool undo, std::vector<Vector3>& scratch);
};

}  // namespace fr
