#pragma once
#include <array>

#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/UINodeParts.h"

namespace fr {

// The rectangle of a UI object inside its parent's rectangle. The anchors are fractions of the
// parent's rectangle (min = lower-left corner, max = upper-right); when they coincide the size
// is `sizeDelta`, otherwise the rectangle stretches with the parent and `sizeDelta` is how much
// larger it is than the anchored area. `pivot` (fractions of the own rectangle) is the point that
// sits at the anchor reference point plus `anchoredPosition`, and the point it rotates and
// scales about (the object's transform gives the rotation and the scale).
//
// The transform's local position and `anchoredPosition` are two views of one placement: the
// canvas writes the local position from the anchors at every layout pass, and a move made
// through the transform (a tween, a reparent that keeps the world placement) is taken back into
// `anchoredPosition` at the next pass. Units are the canvas's reference units (1080 x 1920 for a
// phone portrait canvas), whatever the window's size.
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // The rectangle in local units, relative to the pivot (x, y is its lower-left corner), as of
  // the last layout pass (or computed now when there was none).
  Rect rect() const;
  Vector2 size() const { return {rect_.width, rect_.height}; }
  // The lower-left and upper-right corners relative to the anchors, as offsets.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets the size on one axis, keeping the anchors (a stretched axis changes sizeDelta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both corners to one parent edge and places the rectangle `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches over the whole parent rectangle.
  void StretchToParent();

  // Screen placement from the last layout pass: local units to screen pixels (origin
  // bottom-left, as touches are).
  const Affine2D& localToScreen() const { return toScreen_; }
  Vector2 ScreenToLocal(Vector2 screen) const;
  // Inside the rectangle, or within `pad` units of it.
  bool ContainsScreenPoint(Vector2 screen, float pad = 0) const;
  // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
  std::array<Vector2, 4> GetScreenCorners() const;
  // Axis-aligned bounds of the corners, in screen pixels.
  Rect screenBounds() const;
  // The parent rectangle the last pass laid this one out in (local units of the parent).
  const Rect& parentRect() const { return parentRect_; }
  // Where the pivot goes inside a parent rectangle (parent local units, relative to its pivot).
  Vector2 PivotPositionIn(const Rect& parentRect) const;

  // One layout step, run by the canvas top-down: places this rectangle in its parent's, then
  // grows its lower and upper edges outward by `growDown` and `growUp` (parent units; the pivot
  // stays where the anchors put it).
  void Layout(const Rect& parentRect, const Affine2D& parentToScreen, float growDown = 0, float growUp = 0);
  // Canvas roots are placed by their canvas instead.
  void SetAsRoot(const Rect& r, const Affine2D& toScreen);
  // Bumped whenever the rectangle's size changes (graphics rebuild their meshes then).
  uint32_t sizeVersion() const { return sizeVersion_; }
  // The UI components on this object (cached until its component list changes).
  const UINodeParts& parts();

  static void Reflect(Reflector<RectTransform>& r);

 private:
  void SetRect(const Rect& r);
  Rect rect_{-50, -50, 100, 100};
  Rect parentRect_{};
  Affine2D toScreen_;
  Affine2D fromScreen_;
  Vector3 lastLocal_;
  bool wroteLocal_ = false;
  bool laidOut_ = false;
  bool invertible_ = true;
  uint32_t sizeVersion_ = 1;
  UINodeParts parts_;
};

}  // namespace fr
