#pragma once

namespace fr {

// Size of the drawable area in pixels (the window's, or the offscreen target's; 540x960 when
// headless), and its pixel density. Touch and mouse positions use the same pixels.
class Screen {
 public:
  // The bands along the top and bottom edges that a phone's own furniture covers: the camera
  // notch or hole and the status bar above, the home indicator or gesture bar below. Pixels.
  struct Insets {
    float top = 0;
    float bottom = 0;
  };

  static int width();
  static int height();
  static float dpi();
  static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
  // Set by the window (and by tests that want another size).
  static void SetSize(int w, int h, float dpi = 160.0f);

  // The insets of this screen: those the platform told (SetSafeInsets), else the estimate for
  // its size. SDL2 does not report them, so the estimate is what runs on every build today.
  static Insets safeInsets() { return SafeInsetsFor(width(), height()); }
  static Insets SafeInsetsFor(int w, int h);
  // A portrait screen no taller than 9:16 has none. A taller one is a phone whose screen runs
  // into its corners: about 12% of the width at the top (a notch and the status bar: 141 px on
  // a 1170 x 2532 phone) and 8.7% at the bottom (the home indicator: 102 px there), and never
  // more than what the screen has beyond 9:16 can give (about 31% and 23% of it), so that a
  // screen a little taller than 9:16 keeps a little.
  static Insets EstimateSafeInsets(int w, int h);
  static void SetSafeInsets(Insets insets);
  static void ResetSafeInsets();  // back to the estimate
};

}  // namespace fr
