#pragma once

#include "platform/math/Vector3.h"

namespace fr {

class Shape;

// The working-path edits of a drift through a crossing, from explicit inputs like
// LaneChangePath: the drift path is the new road's lane, laid from the taxi, with the corner the
// drift cuts put in front of it. Kept apart from the engine so the path can be checked on plain
// shapes.
class DriftPath {
 public:
  DriftPath() = delete;

  // Makes `wp` lane `lane` exactly (knots and handles on the lane's), with the lane's end points,
  // the shape's own position at `taxi`.
  static void LayOnLane(Shape& wp, const Shape& lane, const Vector3& taxi);

  // Puts `corner` and then `taxi` at the beginning, in travel direction, of `wp`. A corner that
  // lies behind the taxi (`heading` its direction of travel on the ground plane) is left out: a
  // drift forced deep inside a crossing would otherwise turn the taxi about on the spot.
  static void InsertCorner(Shape& wp, const Vector3& corner, const Vector3& taxi, const Vector3& heading,
                           bool isReverse);

  // Makes `wp` begin, in travel direction, at `taxi`, then run on from the first knot past the
  // point of the lane nearest the taxi: the knots behind it are dropped. An exit chosen again
  // inside a crossing has a lane that starts back at the old road's end, and the taxi would
  // otherwise be pulled back there. The last knot always stays.
  static void StartAtTaxi(Shape& wp, const Vector3& taxi, bool isReverse);
};

}  // namespace fr
