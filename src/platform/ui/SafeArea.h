#pragma once
#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/ui/Affine2D.h"

namespace fr {

// Keeps a rectangle clear of the bands a phone's own furniture covers at the top and bottom of
// the screen (Screen::safeInsets; none on a 9:16 screen, so a layout made for 1080 x 1920 is
// unchanged there). For the edges it names, the layout pass lays the rectangle out in its
// parent's rectangle less the part of it that lies inside the bands: a bar anchored to the top
// stands below the notch, a button anchored to the bottom above the home indicator.
// With `extend` the rectangle is then grown past where its anchors put it, its top edge up and
// its bottom edge down by the bands' heights: the background of a bar that stands clear of the
// notch reaches up behind it, so no strip of the scene shows above the bar.
class SafeArea : public Behaviour {
 public:
  bool top = true;
  bool bottom = true;
  bool extend = false;

  // The screen's bands as the layout pass sees them: screen y (pixels, origin bottom-left) of
  // the lower edge of the top band and of the upper edge of the bottom band.
  struct Bands {
    float safeTopY = 0;
    float safeBottomY = 0;
    float screenHeight = 0;
  };
  // `parent` (parent local units) less the bands, for a parent drawn by `parentToScreen`. A
  // rotated or mirrored parent is left whole: the bands are horizontal screen strips.
  Rect InsetParent(const Rect& parent, const Affine2D& parentToScreen, const Bands& bands) const;
  // How far to grow down and up, in the parent's local units (with `extend`; else nothing).
  void Growth(const Affine2D& parentToScreen, const Bands& bands, float& down, float& up) const;

  static void Reflect(Reflector<SafeArea>& r);
};

}  // namespace fr
