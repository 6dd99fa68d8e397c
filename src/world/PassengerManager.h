#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class PlayerPassenger;

// Makes passenger characters from its templates (scene object "Passenger").
//
// Placeholder: the characters are built later; CreatePassenger makes nothing yet and answers
// null. The scene already names the passenger templates.
class PassengerManager : public Behaviour {
 public:
  std::vector<std::string> passengerArray;  // resource paths of the passenger templates

  PlayerPassenger* CreatePassenger(int /*index*/) { return nullptr; }

  static void Reflect(Reflector<PassengerManager>& r);
};

}  // namespace fr
