#pragma once
#include "platform/scene/Object.h"

namespace fr {

class Road;

// One arm of a crossing: the road that meets the crossing there (none for an open arm) and the
// number of that road's connection marker joined to it, negative when the arm connects to
// nothing. Arms are numbered by their place in the crossing's list: 0 faces 1, 2 faces 3.
struct CrossingArm {
  Ref<Road> road;
  int connectedMarker = -1;

  bool connected() const { return connectedMarker >= 0 && road; }
};

}  // namespace fr
