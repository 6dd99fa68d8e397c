/*
 * Resizes a rectangle, one axis at a time, to the minimum or preferred size that LayoutUtility
 * reports for it.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(ContentSizeFitter, Behaviour);

void ContentSizeFitter::Reflect(Reflector<ContentSizeFitter>& r) {
  r.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::Apply(RectTransform* rt) const {
  const FitMode modes[2] = {horizontalFit, verticalFit};
  // Width is applied before height is queried, so the height is measured on a rectangle that
  // already has its new width.
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    const float s = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                     : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), s);
  }
}

}  // namespace fr
