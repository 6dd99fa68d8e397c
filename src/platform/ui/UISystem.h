#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Canvas;
class Graphic;
class GameObject;

// What the last UI frame cost.
struct UIFrameStats {
  int canvases = 0;
  int graphics = 0;
  int drawCalls = 0;
  int vertices = 0;
};

// A hit of a pointer raycast: the graphic, and the canvas it belongs to.
struct UIRaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

// The UI toolkit's frame: every enabled root canvas is laid out, its pointer events handled
// (after the behaviours' Update, before the tweens move), and drawn over the 3D image through
// the renderer's overlay, lower sorting orders first. Headless runs lay out and batch just the
// same; only the GL calls are skipped.
class UISystem {
 public:
  static void Register(Canvas* c);
  static void Unregister(Canvas* c);
  // Root canvases, back to front.
  static std::vector<Canvas*> RootCanvases();

  // Lays out every root canvas for the current screen size.
  static void UpdateLayout();
  // Lays out and draws every root canvas into the frame's 2D canvas.
  static void Draw();
  // Raycast targets under a screen point, front first (as laid out this frame; a layout pass
  // runs first when there was none since the last end of frame).
  static std::vector<UIRaycastHit> RaycastAll(Vector2 screenPoint);
  // The front one, or an empty hit.
  static UIRaycastHit Raycast(Vector2 screenPoint);

  static const UIFrameStats& stats();
  // Hooks the toolkit into the world loop and the renderer (once; a canvas does it).
  static void EnsureHooked();
};

}  // namespace fr
