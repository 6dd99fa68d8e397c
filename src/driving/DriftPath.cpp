#include "driving/DriftPath.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/spline/Shape.h"

namespace fr {

void DriftPath::LayOnLane(Shape& wp, const Shape& lane, const Vector3& taxi) {
  wp.transform()->SetPosition(taxi);
  wp.SetSpline(0, lane.spline(0));
  wp.draftStart = lane.draftStart;
  wp.draftEnd = lane.draftEnd;
  wp.TranslateKnots(lane.transform()->position() - taxi);
  for (int32_t i = 0; i < wp.KnotCount(); ++i) wp.SetKnotWorldPosition(i, lane.KnotWorldPosition(i));
}

void DriftPath::InsertCorner(Shape& wp, const Vector3& corner, const Vector3& taxi, const Vector3& heading,
                             bool isReverse) {
  const Vector3 toCorner(corner.x - taxi.x, 0.0f, corner.z - taxi.z);
  const bool cornerAhead = Vector3::Dot(toCorner, heading) > 0.0f;
  if (!isReverse) {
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

void DriftPath::StartAtTaxi(Shape& wp, const Vector3& taxi, const Vector3& heading, bool isReverse) {
  const int32_t n = wp.KnotCount();
  if (n < 1) return;
  std::vector<Vector3> travel;  // the knots in travel order
  for (int32_t i = 0; i < n; ++i) travel.push_back(wp.KnotWorldPosition(isReverse ? n - 1 - i : i));
  size_t first = 0;
  while (first + 1 < travel.size()) {
    const Vector3 d(travel[first].x - taxi.x, 0.0f, travel[first].z - taxi.z);
    if (Vector3::Dot(d, heading) > 0.0f) break;
    ++first;
  }
  std::vector<Vector3> pts{taxi};
  pts.insert(pts.end(), travel.begin() + static_cast<std::ptrdiff_t>(first), travel.end());
  if (isReverse) std::reverse(pts.begin(), pts.end());
  wp.RebuildFromWorldPoints(pts);
  wp.AutoSmooth();
  wp.Measure();
}

}  // namespace fr
