#pragma once
#include "platform/scene/ClassRegistry.h"

namespace fr {

class RectTransform;

// Sizes its own rectangle to its content on each axis where it is asked to: the minimum or the
// preferred size (a layout group's children, a text's extent). A scrolling list's content uses it
// so that the scroll range follows the rows.
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Sets the rectangle's size (keeping its anchors); run by the layout pass.
  void Apply(RectTransform* rt) const;

  static void Reflect(Reflector<ContentSizeFitter>& r);
};

}  // namespace fr
