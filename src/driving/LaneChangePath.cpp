#include "driving/LaneChangePath.h"

#include "driving/LaneJoin.h"
#include "platform/spline/Shape.h"

namespace fr {

LaneChangePath::Edit LaneChangePath::Apply(Shape& wp, const Shape& lane, const Vector3& taxi, int32_t kn,
                                           bool isReverse, bool bigCarAhead, bool undo,
                                           std::vector<Vector3>& scratch) {
  const LaneJoin join = LaneJoin::Build(wp, lane, taxi, kn, isReverse, bigCarAhead, scratch);
  const int32_t joined = join.joined;
  wp.transform()->SetPosition(lane.transform()->position());
  wp.RebuildFromWorldPoints(scratch);
  wp.draftStart = lane.draftStart;
  wp.draftEnd = lane.draftEnd;

  Edit e;
  e.segment = join.segment;  // segment indices refer to the rebuilt path from here on
  if (undo) {
    e.doneAt = -1;
  } else if (isReverse && joined < 1) {
    e.doneAt = 0;  // joined at the lane's end: done at once
  } else if (!isReverse && joined >= wp.KnotCount() - 1) {
    e.doneAt = wp.KnotCount() - 1;  // joined at the lane's last knot: done once the next road begins
  } else {
    // Done once the taxi's segment begins at the joined knot (forward) or has passed it (reverse).
    e.joinedMidLane = true;
    e.joinPos = wp.KnotWorldPosition(joined);
    e.doneAt = isReverse ? joined - 1 : joined;
  }
  return e;
}

}  // namespace fr
