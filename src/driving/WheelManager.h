#pragma once
#include <vector>

#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class WheelCollider;

// The taxi's tyre grip, in two settings: normal, and doubled while the drift angle is on (the
// slide comes from the path, and the extra grip keeps the physics from adding one of its own).
// Only the friction curves' stiffness changes, copied from the first wheel to all, so the four
// wheels always grip alike.
class WheelManager : public Behaviour {
 public:
  std::vector<WheelCollider*> wheels;  // the wheels whose grip is switched

  // Grip multiplier 1 on both friction curves of every wheel.
  void Normal();
  // Grip multiplier 2 while the drift angle is not 0: the slide comes from the path, not from
  // lost grip.
  void DriftHelp();

  static void Reflect(Reflector<WheelManager>& r);

 private:
  void SetStiffness(float stiffness);
};

}  // namespace fr
