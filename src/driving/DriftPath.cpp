#include "driving/DriftPath.h"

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

}  // namespace fr
