/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into a local rectangle and matrices to and
 * from the screen. SetAsRoot starts the chain with a given rectangle, and Layout derives each
 * further one from its parent's rectangle and matrix, so a parent has to be laid out before its
 * children. The editing methods change only the input fields, which take effect in the next pass;
 * hit tests and screen corners use the results of the last one.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/SafeArea.h"

namespace fr {

FR_REGISTER(RectTransform, Component);

namespace {
float& On(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void RectTransform::Reflect(Reflector<RectTransform>& r) {
  r.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::rect() const {
  if (laidOut_) return rect_;
  // Before the first pass the parent's share is unknown, so this is the full size only when the
  // anchors coincide.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower left corner and leaves the upper right one in place. With pivot 0.5, width 100
  // and position 0, changing the left offset from -50 to -30 gives width 80 and position 10, so
  // the right offset stays 50.
  const Vector2 o = v - offsetMin();
  sizeDelta -= o;
  anchoredPosition += Vector2(o.x * (1 - pivot.x), o.y * (1 - pivot.y));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 o = v - offsetMax();
  sizeDelta += o;
  anchoredPosition += Vector2(o.x * pivot.x, o.y * pivot.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const float parent = i == 0 ? parentRect_.width : parentRect_.height;
  // Takes off what the anchors already span, using the parent's rectangle from the last pass. In a
  // parent 400 wide with anchors 0 and 1, a size of 300 needs a sizeDelta of -100.
  On(sizeDelta, i) = size - parent * (On(anchorMax, i) - On(anchorMin, i));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  On(anchorMin, i) = On(anchorMax, i) = fromEnd ? 1.0f : 0.0f;
  On(sizeDelta, i) = size;
  // The position is that of the pivot, measured from the chosen edge. From the top, with inset 10,
  // size 40 and pivot 0.5, it is -10 - 20 = -30, since y grows upwards.
  On(anchoredPosition, i) = fromEnd ? -inset - size * (1 - On(pivot, i)) : inset + size * On(pivot, i);
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vector2 RectTransform::PivotPositionIn(const Rect& p) const {
  const Vector2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  const Vector2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  return {aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
          aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
}

void RectTransform::SetRect(const Rect& r) {
  // Graphic::GetMesh compares this number with the one of its last build. The first layout counts
  // as a change even when the rectangle is empty.
  if (r.width != rect_.width || r.height != rect_.height || !laidOut_) ++sizeVersion_;
  rect_ = r;
  laidOut_ = true;
}

void RectTransform::Layout(const Rect& p, const Affine2D& parentToScreen, float growDown, float growUp) {
  parentRect_ = p;
  Transform* t = transform();
  const Vector3 local = t->localPosition();
  // A move made through the transform since the last pass: keep it.
  if (wroteLocal_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) {
    anchoredPosition += Vector2(local.x - lastLocal_.x, local.y - lastLocal_.y);
  }
  const Vector2 size{p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                     p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  const Vector2 pos = PivotPositionIn(p);
  const Vector3 want{pos.x, pos.y, local.z};
  if (!(want == local)) t->SetLocalPosition(want);
  lastLocal_ = want;
  wroteLocal_ = true;
  // Growth is in the parent's units; the rectangle is in its own (the object's scale between).
  const float sy = t->localScale().y != 0 ? t->localScale().y : 1.0f;
  const float down = growDown / sy, up = growUp / sy;
  // Growth leaves the pivot where it is and extends the rectangle around it. A height of 100 with
  // pivot 0.5 and down = 20 runs from -70 to 50.
  SetRect({-pivot.x * size.x, -pivot.y * size.y - down, size.x, size.y + down + up});
  toScreen_ = parentToScreen * Affine2D::FromTRS(pos, t->localRotation(), t->localScale());
  invertible_ = toScreen_.Inverse(fromScreen_);
}

void RectTransform::SetAsRoot(const Rect& r, const Affine2D& toScreen) {
  parentRect_ = r;
  SetRect(r);
  toScreen_ = toScreen;
  invertible_ = toScreen_.Inverse(fromScreen_);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const { return fromScreen_.Apply(screen); }

bool RectTransform::ContainsScreenPoint(Vector2 screen, float pad) const {
  // A matrix that cannot be inverted, as with a scale of zero, gives no usable local point, so
  // nothing is hit.
  if (!invertible_) return false;
  // The test is made in local units, so it follows rotation, and the padding scales with the
  // object.
  const Rect r = pad > 0 ? Rect{rect_.x - pad, rect_.y - pad, rect_.width + 2 * pad, rect_.height + 2 * pad} : rect_;
  return r.Contains(fromScreen_.Apply(screen));
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
  const Rect r = rect();
  return {toScreen_.Apply({r.x, r.y}), toScreen_.Apply({r.x, r.yMax()}), toScreen_.Apply({r.xMax(), r.yMax()}),
          toScreen_.Apply({r.xMax(), r.y})};
}

Rect RectTransform::screenBounds() const {
  const auto c = GetScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation or a negative scale can make any corner the outermost one, so all four are compared.
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

const UINodeParts& RectTransform::parts() {
  const auto& comps = gameObject()->components();
  bool same = comps.size() == parts_.key.size();
  // The component pointers, in order, are the cache key. While they match, the casts below are
  // skipped; adding, removing or reordering components rebuilds the parts.
  for (size_t i = 0; same && i < comps.size(); ++i) same = comps[i].get() == parts_.key[i];
  if (same) return parts_;
  parts_ = UINodeParts{};
  for (const auto& c : comps) {
    Component* p = c.get();
    parts_.key.push_back(p);
    // A dead component fills no slot but stays in the key, which has to match the list entry for
    // entry. Of several live components of one kind, the first is taken.
    if (!p->alive()) continue;
    if (!parts_.graphic) parts_.graphic = dynamic_cast<Graphic*>(p);
    if (!parts_.group) parts_.group = dynamic_cast<CanvasGroup*>(p);
    if (!parts_.mask) parts_.mask = dynamic_cast<Mask*>(p);
    if (!parts_.layout) parts_.layout = dynamic_cast<LayoutGroup*>(p);
    if (!parts_.fitter) parts_.fitter = dynamic_cast<ContentSizeFitter*>(p);
    if (!parts_.safe) parts_.safe = dynamic_cast<SafeArea*>(p);
  }
  return parts_;
}

}  // namespace fr
