/*
 * Fits the root rectangle to the screen, then walks the object tree depth first and records each
 * active node's enabled graphic before those of its children. Inherited state travels down by
 * value in a Context, so a group's alpha or a mask's clip reaches descendants but not siblings.
 * Scale, size and items keep the values of the last Rebuild until the next one.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UISystem.h"

namespace fr {

FR_REGISTER(Canvas, Behaviour);

void Canvas::Reflect(Reflector<Canvas>& r) {
  r.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

// What a node inherits: Visit copies its parent's, narrows the copy and hands that to its
// children.
struct Canvas::Context {
  Rect rect;
  Affine2D toScreen;
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
  SafeArea::Bands bands;
};

namespace {
// Rectangles that do not meet give a zero size, not a negative one: x spans 0 to 10 and 20 to 30
// give x 20, width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

float Canvas::ScaleFor(Vector2 screen, Vector2 ref, float match, ScreenMatchMode mode) {
  if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
  if (mode == ScreenMatchMode::Expand) return std::min(screen.x / ref.x, screen.y / ref.y);
  const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

// Only enabled canvases on ancestors count, so a nested canvas becomes a root once the ones above
// it are disabled.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    for (auto* c : t->gameObject()->GetComponents<Canvas>()) {
      if (c->enabled()) return false;
    }
  }
  return true;
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UISystem::Register(this); }
void Canvas::OnDisable() { UISystem::Unregister(this); }

void Canvas::Rebuild(int width, int height) {
  items_.clear();
  scale_ = ScaleFor({static_cast<float>(width), static_cast<float>(height)}, referenceResolution, matchWidthOrHeight,
                    screenMatchMode);
  // A 540 x 1200 window matched by width to 1080 x 1920 has scale 0.5 and so measures 1080 x 2400
  // units.
  size_ = {width / scale_, height / scale_};
  const Screen::Insets px = Screen::SafeInsetsFor(width, height);
  safeInsets_ = {px.top / scale_, px.bottom / scale_};
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  // The root covers the screen; its transform says so too, so that world positions below it
  // are screen pixels (what tweens to a world point and touch positions use).
  Transform* t = transform();
  const Vector3 centre{width * 0.5f, height * 0.5f, 0};
  if (!(t->localPosition() == centre)) t->SetLocalPosition(centre);
  if (!(t->localScale() == Vector3(scale_, scale_, scale_))) t->SetLocalScale({scale_, scale_, scale_});
  if (!(t->localRotation() == Quaternion::identity())) t->SetLocalRotation(Quaternion::identity());
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = size_;
  // Centred on the pivot, so the local origin lands on the screen's centre: a size of 1080 x 2400
  // starts at (-540, -1200).
  const Rect r{-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y};
  rt->SetAsRoot(r, Affine2D{scale_, 0, 0, scale_, centre.x, centre.y});
  Context root;
  root.rect = r;
  root.toScreen = rt->localToScreen();
  // In screen pixels with y going up: a height of 2400 with a top inset of 100 gives 2300 as the
  // first value.
  root.bands = {static_cast<float>(height) - px.top, px.bottom, static_cast<float>(height)};
  Visit(gameObject(), root);
}

void Canvas::Visit(GameObject* go, const Context& parent) {
  // An inactive object drops its whole subtree from the pass.
  if (!go->activeSelf()) return;
  Context ctx = parent;
  RectTransform* rt = go->GetComponent<RectTransform>();
  const bool isRoot = go == gameObject();
  // Stands in for the rectangle's parts on an object without a RectTransform. Only its graphic and
  // group are filled in, so masks, fitters and layout groups have no effect there.
  UINodeParts loose;
  const UINodeParts* parts = &loose;
  if (rt) {
    parts = &rt->parts();
    if (!isRoot) {
      Rect within = parent.rect;
      float down = 0, up = 0;
      if (const SafeArea* safe = parts->safe; safe && safe->enabled()) {
        within = safe->InsetParent(parent.rect, parent.toScreen, parent.bands);
        safe->Growth(parent.toScreen, parent.bands, down, up);
      }
      rt->Layout(within, parent.toScreen, down, up);
      // The fitter changes the size after the first layout, so Layout must run again before the
      // rectangle and its screen map are read below.
      if (parts->fitter && parts->fitter->enabled()) {
        parts->fitter->Apply(rt);
        rt->Layout(within, parent.toScreen, down, up);
      }
    }
    ctx.rect = rt->rect();
    ctx.toScreen = rt->localToScreen();
  } else {
    // A plain object inside a UI tree: it shares its parent's rectangle, placed by its transform.
    const Transform* t = go->transform();
    ctx.toScreen = parent.toScreen * Affine2D::FromTRS({t->localPosition().x, t->localPosition().y},
                                                       t->localRotation(), t->localScale());
    for (const auto& c : go->components()) {
      if (!loose.graphic) loose.graphic = dynamic_cast<Graphic*>(c.get());
      if (!loose.group) loose.group = dynamic_cast<CanvasGroup*>(c.get());
    }
  }
  if (CanvasGroup* g = parts->group; g && g->enabled()) {
    // Ignoring parents replaces the inherited values instead of combining them: under a parent
    // alpha of 0.5, a group of 0.8 gives 0.8 here and 0.4 otherwise.
    if (g->ignoreParentGroups) {
      ctx.alpha = g->alpha;
      ctx.blocks = g->blocksRaycasts;
    } else {
      ctx.alpha *= g->alpha;
      ctx.blocks = ctx.blocks && g->blocksRaycasts;
    }
  }
  const bool masked = rt && parts->mask && parts->mask->enabled();
  if (Graphic* gr = parts->graphic; gr && gr->enabled()) {
    CanvasItem it;
    it.graphic = gr;
    it.toScreen = ctx.toScreen;
    it.alpha = ctx.alpha;
    it.clip = ctx.clip;
    it.clipped = ctx.clipped;
    // A mask's hidden graphic is still listed, so it keeps its raycast flag and its place in the
    // order.
    it.draw = !(masked && !parts->mask->showMaskGraphic);
    it.raycast = gr->raycastTarget && ctx.blocks;
    items_.push_back(it);
  }
  // Comes after the node's own item is stored, so a mask clips its descendants but not its own
  // graphic. Nested masks narrow the clip to their overlap.
  if (masked) {
    const Rect b = rt->screenBounds();
    ctx.clip = ctx.clipped ? Intersect(ctx.clip, b) : b;
    ctx.clipped = true;
  }
  // Must run before the loop, so that the children's own Layout calls see what the group has set.
  if (rt && parts->layout && parts->layout->enabled()) parts->layout->SetChildLayout(ctx.rect);
  for (Transform* c : go->transform()->children()) {
    GameObject* child = c->gameObject();
    // A canvas nested under another draws as part of it; one that is its own root does not.
    Visit(child, ctx);
  }
}

}  // namespace fr
