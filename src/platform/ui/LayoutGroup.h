#pragma once
#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/RectOffset.h"

namespace fr {

class RectTransform;

// Places the active children of its object in a row or a column, every layout pass, before
// they are laid out themselves: `padding` inside the rectangle, `spacing` between children,
// the whole run placed by `childAlignment` when it is shorter than the room. With
// `childControlWidth`/`Height` the group also sizes the children (their preferred sizes, and with
// `childForceExpand...` the spare room shared out); otherwise each keeps its own size.
class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // 0 = horizontal row, 1 = vertical column.
  virtual int mainAxis() const = 0;

  float MinSize(int axis);
  float PreferredSize(int axis);
  // Places the children inside the object's rectangle `self` (local units).
  void SetChildLayout(const Rect& self);
  // The children the group arranges (active, not ignoring layout), in order.
  std::vector<RectTransform*> LayoutChildren() const;

  static void Reflect(Reflector<LayoutGroup>& r);

 private:
  float ChildSize(RectTransform* child, int axis) const;
};

}  // namespace fr
