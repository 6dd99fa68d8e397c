#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// The driver, on the scene object "Driver".
//
// Placeholder: the driver's animations (waiting, pick-up, leans into lane changes and drifts)
// are built later; the calls the taxi controller makes do nothing yet.
class PlayerPerson : public Behaviour {
 public:
  Vector3 driverPos;  // the driver's seat in the taxi model (scene value)

  void Waiting() {}
  void Pickup(float /*isDelta*/) {}
  void ChangeLine(bool /*isLeft*/) {}
  void ChangeLineComplete(bool /*isLeft*/) {}
  void Drift(bool /*isLeft*/) {}
  void DriftComplate(bool /*isLeft*/) {}

  static void Reflect(Reflector<PlayerPerson>& r);
};

}  // namespace fr
