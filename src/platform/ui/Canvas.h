#pragma once
#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Affine2D.h"

namespace fr {

class Graphic;
class RectTransform;

// One graphic of a canvas as the last layout pass found it, in drawing order.
struct CanvasItem {
  Graphic* graphic = nullptr;
  Affine2D toScreen;   // the graphic's local units to screen pixels
  float alpha = 1;     // the canvas groups' alpha above it
  Rect clip;           // screen pixels, when `clipped` (the masks above it)
  bool clipped = false;
  bool draw = true;    // false for a mask's hidden graphic
  bool raycast = true; // a raycast target under groups that block raycasts
};

// The root of a UI tree, drawn over the 3D scene. Its rectangle is the whole screen measured in
// reference units: a phone portrait reference of 1080 x 1920 scaled to the window by matching
// the width (`matchWidthOrHeight` 0), the height (1), or a blend between them (taken in log
// space, so that a window twice as wide and half as tall as the reference scales by 1 at 0.5).
// Canvases draw in `sortingOrder` (higher in front); a canvas inside another is a plain part of
// the outer one.
class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  static float ScaleFor(Vector2 screen, Vector2 reference, float match);
  // Screen pixels per reference unit, as of the last pass.
  float scaleFactor() const { return scale_; }
  // The canvas's size in reference units, as of the last pass.
  Vector2 size() const { return size_; }
  bool isRootCanvas() const;

  // The layout pass: places every rectangle (layout groups and size fitters included) and
  // lists the graphics in drawing order, for a screen of `width` x `height` pixels.
  void Rebuild(int width, int height);
  const std::vector<CanvasItem>& items() const { return items_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<Canvas>& r);

 private:
  struct Context;
  void Visit(GameObject* go, const Context& parent);

  std::vector<CanvasItem> items_;
  float scale_ = 1;
  Vector2 size_{1080, 1920};
};

}  // namespace fr
