/*
 * Answers waypoint queries straight from the child transforms, keeping no list of its own.
 */
#include "platform/waypoints/WaypointPath.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void WaypointPath::Reflect(Reflector<WaypointPath>&) {}

FR_REGISTER(WaypointPath, Component);

int WaypointPath::waypointCount() const { return transform()->childCount(); }

Vector3 WaypointPath::WaypointPosition(int index) const {
  const int n = waypointCount();
  if (n == 0) return transform()->position();
  index %= n;
  // The remainder of a negative index can be negative in C++: with 4 waypoints, -1 stays -1 and
  // becomes 3 here.
  if (index < 0) index += n;
  return transform()->GetChild(index)->position();
}

std::vector<Vector3> WaypointPath::WaypointPositions() const {
  std::vector<Vector3> out;
  out.reserve(static_cast<size_t>(waypointCount()));
  for (Transform* c : transform()->children()) out.push_back(c->position());
  return out;
}

}  // namespace fr
