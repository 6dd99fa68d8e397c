#pragma once

namespace fr {

// Size of the drawable area in pixels (the window's, or the offscreen target's; 540x960 when
// headless), and its pixel density. Touch and mouse positions use the same pixels.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
  // Set by the window (and by tests that want another size).
  static void SetSize(int w, int h, float dpi = 160.0f);
};

}  // namespace fr
