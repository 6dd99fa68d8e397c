/*
 * Holds a colour as four floats, opaque white by default, with blending and conversion from a
 * packed hex value. Channels are stored as given, without clamping.
 */
#pragma once
#include "platform/math/Mathf.h"

namespace fr {

// Linear RGBA, 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& x, const Color& y, float t) {
    // Clamped, so t outside 0..1 gives one of the end colours.
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // From 0xRRGGBB.
  static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
    // 0xFF8000 gives 1, 128/255 (about 0.502) and 0. The bytes are only scaled, with no gamma
    // conversion.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
  }
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace fr
