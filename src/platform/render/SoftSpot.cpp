/*
 * Builds a 64 x 64 white texture once, on the first call, and shares it with every caller.
 */
#include "platform/render/SoftSpot.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace fr {

std::shared_ptr<Texture> SoftSpot::Get() {
  static std::shared_ptr<Texture> t = [] {
    constexpr int n = 64;
    auto tex = std::make_shared<Texture>(n, n);
    tex->SetName("soft spot");
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Pixel centres map evenly around 0 (column 0 to -0.984, column 63 to 0.984); corners
        // beyond radius 1 are clamped to the rim's alpha.
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = Mathf::SmoothStep(1.0f, 0.0f, Mathf::Clamp01(d));
        tex->SetPixel(x, y, 255, 255, 255, static_cast<uint8_t>(a * 255.0f + 0.5f));
      }
    }
    return tex;
  }();
  return t;
}

}  // namespace fr
