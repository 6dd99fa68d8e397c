#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/roads/CrossingArm.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// A crossing of the road network, on its own scene object (whose position is the crossing's
// position). The component is the crossing's descriptor: it holds the ordered arms, and the
// object leads to it through GetComponent<Crossing>(). Arms 0 and 1 face each other, so do 2
// and 3; the network pads a shorter list with open arms, so an accepted crossing always has
// exactly four.
class Crossing : public Component {
 public:
  static constexpr int kMaxArms = 4;

  std::vector<CrossingArm> arms;
  // Horizontal footprint (x, z) and height of the crossing, for its trigger volume.
  Vector3 size;

  int armCount() const { return static_cast<int>(arms.size()); }
  // The arm at `index`; an open arm for an index outside the list.
  const CrossingArm& arm(int index) const;
  // Place of the first arm whose road is `road`, or -1.
  int ArmOf(const Road* road) const;
  bool accepted() const { return accepted_; }

  // Empty when the crossing's data is usable, else why not.
  std::string Problem() const;

  static void Reflect(Reflector<Crossing>& r);

 private:
  friend class RoadNetwork;
  bool accepted_ = false;
};

}  // namespace fr
