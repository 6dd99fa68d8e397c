#pragma once
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class PlayerPassenger;

// Makes passenger characters from its templates (scene object "Passenger").
//
// Placeholder: the templates and the characters are built later; CreatePassenger makes
// nothing yet and answers null.
class PassengerManager : public Behaviour {
 public:
  PlayerPassenger* CreatePassenger(int /*index*/) { return nullptr; }

  static void Reflect(Reflector<PassengerManager>& r);
};

}  // namespace fr
