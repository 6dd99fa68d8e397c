/*
 * Reshapes a working path so that it follows a lane and has the taxi at one end. That end is the
 * first knot, or the last one when isReverse is set. InsertCorner and StartAtTaxi change the knots
 * and then smooth and measure the path again.
 */
#include "driving/DriftPath.h"

#include <algorithm>
#include <vector>

#include "platform/spline/Shape.h"

namespace fr {

void DriftPath::LayOnLane(Shape& wp, const Shape& lane, const Vector3& taxi) {
  wp.transform()->SetPosition(taxi);
  wp.SetSpline(0, lane.spline(0));
  wp.draftStart = lane.draftStart;
  wp.draftEnd = lane.draftEnd;
  wp.TranslateKnots(lane.transform()->position() - taxi);
  // Pins the knots to the lane's world positions, although the path's own origin now sits at the
  // taxi.
  for (int32_t i = 0; i < wp.KnotCount(); ++i) wp.SetKnotWorldPosition(i, lane.KnotWorldPosition(i));
}

void DriftPath::InsertCorner(Shape& wp, const Vector3& corner, const Vector3& taxi, const Vector3& heading,
                             bool isReverse) {
  const Vector3 toCorner(corner.x - taxi.x, 0.0f, corner.z - taxi.z);
  const bool cornerAhead = Vector3::Dot(toCorner, heading) > 0.0f;
  if (!isReverse) {
    // Reversing before and after puts the new knots in front: A, B becomes taxi, corner, A, B.
    wp.ReverseKnots();
    if (cornerAhead) wp.AddKnotWorld(corner);
    wp.AddKnotWorld(taxi);
    wp.ReverseKnots();
  } else {
    if (cornerAhead) wp.AddKnotWorld(corner);
    wp.AddKnotWorld(taxi);
  }
  wp.AutoSmooth();
  wp.Measure();
}

void DriftPath::StartAtTaxi(Shape& wp, const Vector3& taxi, bool isReverse) {
  const int32_t n = wp.KnotCount();
  if (n < 1) return;
  // Where the taxi stands along the lane decides what is behind it, not which way the body
  // points: in the middle of a drift's swing that is well off the lane's direction.
  const SplineHit hit = wp.NearestPointXZ(taxi, 15);
  std::vector<Vector3> pts{taxi};
  if (!isReverse) {
    // A hit on segment 2 keeps knots 3 onward; a taxi at or before the start keeps them all.
    const int32_t first = hit.t <= 0.0f ? 0 : std::min(hit.knot + 1, n - 1);
    for (int32_t i = first; i < n; ++i) pts.push_back(wp.KnotWorldPosition(i));
  } else {
    const int32_t first = hit.t >= 1.0f ? n - 1 : std::clamp(hit.knot, 0, n - 1);
    for (int32_t i = first; i >= 0; --i) pts.push_back(wp.KnotWorldPosition(i));
    // Collected outward from the taxi, so flipping restores lane order and leaves the taxi last.
    std::reverse(pts.begin(), pts.end());
  }
  wp.RebuildFromWorldPoints(pts);
  wp.AutoSmooth();
  wp.Measure();
}

}  // namespace fr
