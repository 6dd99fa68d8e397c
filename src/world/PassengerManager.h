#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class PlayerPassenger;

// Makes the passengers of the trips from its templates (scene object "Passenger").
class PassengerManager : public Behaviour {
 public:
  std::vector<std::string> passengerArray;  // resource paths of the passenger templates

  // A copy of template `index`, attached to this object. An index past the templates takes the
  // last one; with no template (or one that cannot be loaded) there is no passenger: null, logged.
  PlayerPassenger* CreatePassenger(int index);

  static void Reflect(Reflector<PassengerManager>& r);
};

}  // namespace fr
