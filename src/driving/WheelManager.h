#pragma once
#include <vector>

#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class WheelCollider;

// Switches the tyre grip of the taxi's wheels between normal and drift values. Only the
// stiffness multiplier of the friction curves changes; the first wheel's curves are the template
// for all, so every listed wheel ends up with the same curves.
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
