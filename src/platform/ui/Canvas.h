#pragma once
#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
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
// With `screenMatchMode` Expand the scale is instead the one at which the whole reference
// rectangle just fits the screen: a taller phone gets more height, a wider tablet more width,
// and what was laid out for 1080 x 1920 is never cut off.
// It also reports the screen's safe insets (Screen::safeInsets) in its units, for SafeArea.
// Canvases draw in `sortingOrder` (higher in front); a canvas inside another is a plain part of
// the outer one.
class Canvas : public Behaviour {
 public:
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };

  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  int sortingOrder = 0;

  static float ScaleFor(Vector2 screen, Vector2 reference, float match,
                        ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
  // Screen pixels per reference unit, as of the last pass.
  float scaleFactor() const { return scale_; }
  // The canvas's size in reference units, as of the last pass.
  Vector2 size() const { return size_; }
  // The screen's safe insets (top, bottom) in reference units, as of the last pass.
  Vector2 safeInsets() const { return safeInsets_; }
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
  Vector2 safeInsets_{0, 0};
};

}  // namespace fr
