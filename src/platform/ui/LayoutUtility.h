#pragma once

namespace fr {

class RectTransform;

// What a layout asks of one object, on one axis (0 horizontal, 1 vertical): a LayoutElement's
// override first, then a layout group's own measure of its children, then the graphic's content
// (a sprite's size, a text's extent), else nothing (0).
class LayoutUtility {
 public:
  static float GetMinSize(RectTransform* rt, int axis);
  static float GetPreferredSize(RectTransform* rt, int axis);
  static float GetFlexibleSize(RectTransform* rt, int axis);
  static bool IgnoresLayout(RectTransform* rt);
};

}  // namespace fr
