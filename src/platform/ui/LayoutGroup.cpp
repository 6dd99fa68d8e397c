/*
 * Measures a run of children along a main and a cross axis, then places them. Measuring goes down
 * through LayoutUtility, which may ask a child's own group in turn, and the sizes come back up.
 * SetChildLayout writes anchors, positions and sizes into the children's RectTransforms, so it has
 * to run before those children are laid out. Both halves use LayoutChildren, so they agree on
 * which objects count.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(LayoutGroup, Behaviour);

void LayoutGroup::Reflect(Reflector<LayoutGroup>& r) {
  r.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform()->children()) {
    GameObject* go = c->gameObject();
    if (!go->activeSelf()) continue;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (rt && !LayoutUtility::IgnoresLayout(rt)) out.push_back(rt);
  }
  return out;
}

float LayoutGroup::ChildSize(RectTransform* child, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  if (control) return LayoutUtility::GetPreferredSize(child, axis);
  // When the anchors differ, sizeDelta is only the difference from the parent's span, so the
  // laid-out rectangle gives the size. SetChildLayout then pins the anchors together, after which
  // sizeDelta holds that size.
  const bool stretched = axis == 0 ? child->anchorMin.x != child->anchorMax.x : child->anchorMin.y != child->anchorMax.y;
  if (stretched) return axis == 0 ? child->rect().width : child->rect().height;
  return axis == 0 ? child->sizeDelta.x : child->sizeDelta.y;
}

float LayoutGroup::PreferredSize(int axis) {
  const auto kids = LayoutChildren();
  float v = 0;
  // Sizes add up along the main axis, while the largest one counts across it. Children of 100 and
  // 60 with spacing 10 and padding 20 in total give 190 along a row; the same widths in a column
  // give 120.
  for (RectTransform* k : kids) v = axis == mainAxis() ? v + ChildSize(k, axis) : std::max(v, ChildSize(k, axis));
  if (axis == mainAxis() && kids.size() > 1) v += spacing * static_cast<float>(kids.size() - 1);
  return v + (axis == 0 ? padding.horizontal() : padding.vertical());
}

float LayoutGroup::MinSize(int axis) {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  if (control) {
    const auto kids = LayoutChildren();
    float v = 0;
    for (RectTransform* k : kids) {
      const float m = LayoutUtility::GetMinSize(k, axis);
      v = axis == mainAxis() ? v + m : std::max(v, m);
    }
    if (axis == mainAxis() && kids.size() > 1) v += spacing * static_cast<float>(kids.size() - 1);
    return v + (axis == 0 ? padding.horizontal() : padding.vertical());
  }
  // A group that does not control this axis cannot shrink its children, so their present sizes are
  // also the minimum.
  return PreferredSize(axis);
}

void LayoutGroup::SetChildLayout(const Rect& self) {
  const auto kids = LayoutChildren();
  if (kids.empty()) return;
  const int main = mainAxis(), cross = 1 - main;
  const int a = static_cast<int>(childAlignment);
  // The anchor's index is read as a grid of three columns and three rows, counted from the top
  // left. Index 5 gives fx = 1 and fyFromTop = 0.5: the right edge, halfway down.
  const float fx = (a % 3) * 0.5f, fyFromTop = (a / 3) * 0.5f;
  const float roomW = self.width - padding.horizontal(), roomH = self.height - padding.vertical();
  const float room[2] = {roomW, roomH};
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

  std::vector<float> sizes(kids.size());
  float total = 0;
  for (size_t i = 0; i < kids.size(); ++i) total += sizes[i] = ChildSize(kids[i], main);
  total += spacing * static_cast<float>(kids.size() - 1);
  float surplus = room[main] - total;
  if (control[main] && surplus > 0) {
    // Spare room goes to the flexible children by weight, or to all alike when forced.
    float weights = 0;
    for (RectTransform* k : kids) weights += LayoutUtility::GetFlexibleSize(k, main);
    if (weights > 0) {
      // With 300 units of room, children of 100 and 80 and spacing 20, the surplus is 100. Weights
      // 1 and 3 split it into 25 and 75, giving 125 and 155, which fill the room exactly.
      for (size_t i = 0; i < kids.size(); ++i) sizes[i] += surplus * LayoutUtility::GetFlexibleSize(kids[i], main) / weights;
      surplus = 0;
    } else if (expand[main]) {
      for (float& s : sizes) s += surplus / static_cast<float>(kids.size());
      surplus = 0;
    }
  }
  // Room not handed out moves the whole run by the alignment. A run that is too long has a
  // negative surplus, is not shrunk, and starts at the padding so that it overflows at the far
  // end.
  float pos = std::max(0.0f, surplus) * (main == 0 ? fx : fyFromTop);
  const float crossFrac = cross == 0 ? fx : fyFromTop;
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform* k = kids[i];
    float c = ChildSize(k, cross);
    if (control[cross] && expand[cross]) c = room[cross];
    // Each child is aligned across the run on its own. One larger than the room gets a negative
    // share: 140 in a room of 100, centred, starts 20 units before the padding.
    const float crossInset = (cross == 0 ? padding.left : padding.top) + (room[cross] - c) * crossFrac;
    if (main == 0) {
      k->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, padding.left + pos, sizes[i]);
      k->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, crossInset, c);
    } else {
      k->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, padding.top + pos, sizes[i]);
      k->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, crossInset, c);
    }
    pos += sizes[i] + spacing;
  }
}

}  // namespace fr
