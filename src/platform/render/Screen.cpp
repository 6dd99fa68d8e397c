/*
 * Holds one process-wide size, density and set of insets, which the static accessors read. Inset
 * queries return the told values, clamped, once SetSafeInsets has run; before that, or after
 * ResetSafeInsets, they are worked out from the size passed in.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace fr {

namespace {
struct State {
  int w = 540, h = 960;
  float dpi = 160.0f;
  bool told = false;
  Screen::Insets insets;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() { return S().w; }
int Screen::height() { return S().h; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int w, int h, float dpi) {
  S().w = w > 0 ? w : 1;
  S().h = h > 0 ? h : 1;
  S().dpi = dpi;
}

Screen::Insets Screen::SafeInsetsFor(int w, int h) {
  if (!S().told) return EstimateSafeInsets(w, h);
  // Never more than half the screen each, whatever was told.
  const float half = 0.5f * static_cast<float>(std::max(h, 0));
  // The max with 0 above keeps the upper bound from falling below the lower one, which std::clamp
  // forbids.
  return {std::clamp(S().insets.top, 0.0f, half), std::clamp(S().insets.bottom, 0.0f, half)};
}

Screen::Insets Screen::EstimateSafeInsets(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Beyond 9:16, by more than 2% (screens whose height is rounded, such as 1080 x 1940).
  const float beyond = fh - fw * 16.0f / 9.0f;
  if (beyond <= 0.02f * fh) return {};
  // For 1080 x 2000, 80 px lie beyond 9:16, so the top gets min(24.8, 129.6) = 24.8 and the bottom
  // min(18.4, 93.96) = 18.4.
  return {std::min(0.31f * beyond, 0.12f * fw), std::min(0.23f * beyond, 0.087f * fw)};
}

void Screen::SetSafeInsets(Insets insets) {
  S().told = true;
  S().insets = insets;
}

void Screen::ResetSafeInsets() {
  S().told = false;
  S().insets = {};
}

}  // namespace fr
