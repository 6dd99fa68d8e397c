#pragma once
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// A passenger riding in the taxi.
//
// Placeholder: boarding and the passenger's leans are built later; the calls the taxi
// controller makes do nothing yet.
class PlayerPassenger : public Behaviour {
 public:
  void JumpCar(float /*isDelta*/) {}
  void TurnLeftOrRight(bool /*isLeft*/) {}
  void TurnComplete(bool /*isLeft*/) {}

  static void Reflect(Reflector<PlayerPassenger>& r);
};

}  // namespace fr
