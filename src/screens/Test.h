#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

// The start-up script of the scene "Splash": shows the splash panel, which does the loading.
class Test : public Behaviour {
 public:
  void Start() override;

  static void Reflect(Reflector<Test>& r);
};

}  // namespace fr
