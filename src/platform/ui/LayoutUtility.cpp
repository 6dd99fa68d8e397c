/*
 * Answers a layout group's questions about one child, trying its enabled LayoutElement, then its
 * enabled LayoutGroup and, for preferred sizes, its enabled graphic. A group's answer measures its
 * own children through these same methods, so one call can walk a nested tree.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace fr {

namespace {
LayoutElement* Element(RectTransform* rt) {
  auto* e = rt->GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}
LayoutGroup* Group(RectTransform* rt) {
  auto* g = rt->GetComponent<LayoutGroup>();
  return g && g->enabled() ? g : nullptr;
}
}  // namespace

bool LayoutUtility::IgnoresLayout(RectTransform* rt) {
  const LayoutElement* e = Element(rt);
  return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(RectTransform* rt, int axis) {
  if (const LayoutElement* e = Element(rt)) {
    const float v = axis == 0 ? e->minWidth : e->minHeight;
    // Zero is a real answer and ends the search; a negative value falls through to the content.
    if (v >= 0) return v;
  }
  if (LayoutGroup* g = Group(rt)) return g->MinSize(axis);
  return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform* rt, int axis) {
  if (const LayoutElement* e = Element(rt)) {
    const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // The minimum wins over a smaller preference: 50 preferred with a minimum of 80 gives 80.
    if (v >= 0) return std::max(v, GetMinSize(rt, axis));
  }
  if (LayoutGroup* g = Group(rt)) return g->PreferredSize(axis);
  if (auto* gr = rt->GetComponent<Graphic>(); gr && gr->enabled()) {
    return std::max(axis == 0 ? gr->preferredWidth() : gr->preferredHeight(), GetMinSize(rt, axis));
  }
  return GetMinSize(rt, axis);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, int axis) {
  if (const LayoutElement* e = Element(rt)) {
    const float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

}  // namespace fr
