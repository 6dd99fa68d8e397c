#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

// The menu's camera over the city: it swings slowly left and right about its own height, so the
// street scene behind the menus is alive without costing more than a moving view.
class MenuBackdrop : public Behaviour {
 public:
  float swingDegrees = 7;    // either side of where the scene put it
  float swingSeconds = 24;   // from one side to the other

  void Start() override;

  static void Reflect(Reflector<MenuBackdrop>& r);
};

}  // namespace fr
