#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// A waypoint path: the children of its object are the waypoints, in child order. Positions are
// read from the children each time, so waypoints moved or added at run time count at once.
class WaypointPath : public Component {
 public:
  int waypointCount() const;
  // World position of waypoint `index`, taken modulo the count (the path is a loop); the
  // path object's own position when it has no waypoints.
  Vector3 WaypointPosition(int index) const;
  std::vector<Vector3> WaypointPositions() const;

  static void Reflect(Reflector<WaypointPath>& r);
};

}  // namespace fr
