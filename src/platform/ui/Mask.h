#pragma once
#include "platform/scene/ClassRegistry.h"

namespace fr {

// Clips everything below this object to its rectangle (the screen-aligned bounds of it, for a
// rotated one): drawing and pointer hits alike. Nested masks clip to their overlap. The
// object's own graphic (the viewport's background, say) is drawn unless `showMaskGraphic` is off;
// it still catches taps either way.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;

  static void Reflect(Reflector<Mask>& r);
};

}  // namespace fr
