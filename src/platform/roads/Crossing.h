#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/roads/CrossingArm.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// A crossing of the road network, on its own scene object (its position is the crossing's). It
// holds the arms in a fixed order, 0 facing 1 and 2 facing 3, because turns are worked out from
// the arm numbers alone; once the network has accepted it a crossing always has exactly four
// arms, the missing ones open.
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
