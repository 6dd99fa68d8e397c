#pragma once
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

class RawImage;

// Scrolls a repeating background one full width every 20 seconds.
class UIBgSroll : public Behaviour {
 public:
  RawImage* ri = nullptr;
  void Start() override;
  void Update() override;
  static void Reflect(Reflector<UIBgSroll>& r);
};

}  // namespace fr
