/*
 * Shapes are described as signed distances, negative inside and positive outside, and Coverage
 * turns a distance into a soft edge one pixel wide. Register lays the cells out by hand on one
 * shared texture; for each, Cell runs a shade function at the pixel centres, writes the result and
 * adds the sprite to SpriteRegistry. Nothing checks the layout, so a new cell needs a free area of
 * its own.
 */
#include "platform/ui/UIDefaultSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/SpriteRegistry.h"

namespace fr {

namespace {
// The cells in use reach x 216 and y 236, so a new one has to end at or before 256 both ways.
constexpr int kPage = 256;

// Measured from the box centre, with hw and hh as half sizes. With hw = hh = 31 and r = 26, the
// point (31, 0) gives qx = 26 and qy = -5, so 26 + 0 - 26 = 0: exactly on the edge. The centre
// gives -31.
float RoundedBoxDistance(float px, float py, float hw, float hh, float r) {
  const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  // Clamping t keeps the nearest point between the two ends, which gives strokes round caps. The
  // ends must differ, or this divides by zero.
  const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  const float dx = px - ax - vx * t, dy = py - ay - vy * t;
  return std::sqrt(dx * dx + dy * dy);
}

// Paints one sprite cell: `shade` gives (brightness, alpha) for a pixel centre in cell
// coordinates (x right, y down, origin at the cell's top-left), and registers the sprite over
// the cell less `inset` pixels on each side.
void Cell(const std::shared_ptr<Texture>& tex, const char* name, int x0, int y0, int w, int h, Vector4 border,
          const std::function<std::pair<float, float>(float, float)>& shade, int inset = 0) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto [v, a] = shade(x + 0.5f, y + 0.5f);
      const auto b = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      // Page rows run bottom-up; cells are placed from the image's top-left.
      tex->SetPixel(x0 + x, kPage - 1 - (y0 + y), b, b, b, static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)));
    }
  }
  SpriteRegistry::Add(std::make_shared<Sprite>(
      name, tex,
      Rect{static_cast<float>(x0 + inset), static_cast<float>(y0 + inset), static_cast<float>(w - 2 * inset),
           static_cast<float>(h - 2 * inset)},
      border));
}
}  // namespace

void UIDefaultSprites::Register() {
  if (SpriteRegistry::Find("Builtin/rounded")) return;
  auto tex = std::make_shared<Texture>(kPage, kPage, std::vector<uint8_t>(kPage * kPage * 4, 0));
  tex->SetName("built-in UI shapes");
  // Plain colour: the middle of a solid block, so filtering never reaches an edge.
  Cell(tex, "Builtin/white", 0, 0, 6, 6, {}, [](float, float) { return std::pair{1.0f, 1.0f}; }, 2);
  auto box = [](float w, float h, float r) {
    return [w, h, r](float x, float y) {
      return std::pair{1.0f, Coverage(RoundedBoxDistance(x - w / 2, y - h / 2, w / 2 - 1, h / 2 - 1, r))};
    };
  };
  // The curve ends 1 + 26 = 27 pixels in, so a border of 28 keeps the whole corner out of the
  // stretched middle.
  Cell(tex, "Builtin/rounded", 8, 0, 64, 64, {28, 28, 28, 28}, box(64, 64, 26));
  Cell(tex, "Builtin/circle", 76, 0, 64, 64, {}, [](float x, float y) {
    return std::pair{1.0f, Coverage(std::hypot(x - 32, y - 32) - 31)};
  });
  Cell(tex, "Builtin/ring", 144, 0, 64, 64, {}, [](float x, float y) {
    // Solid between radius 23 and 31, which is 4 either side of 27.
    const float d = std::fabs(std::hypot(x - 32, y - 32) - 27) - 4;
    return std::pair{1.0f, Coverage(d)};
  });
  Cell(tex, "Builtin/shadow", 0, 72, 96, 96, {44, 44, 44, 44}, [](float x, float y) {
    const float d = RoundedBoxDistance(x - 48, y - 48, 30, 30, 22);
    // Full alpha inside the box, then a Gaussian fall-off: 7 pixels out, alpha is about 0.61.
    const float a = d <= 0 ? 1.0f : std::exp(-d * d / (2 * 7.0f * 7.0f));
    return std::pair{1.0f, a};
  });
  Cell(tex, "Builtin/gloss", 100, 72, 64, 64, {28, 28, 28, 28}, [](float x, float y) {
    const float cover = Coverage(RoundedBoxDistance(x - 32, y - 32, 31, 31, 26));
    // Squared below, so alpha is a quarter at y = 17 and zero from y = 34 down.
    const float fade = std::clamp(1.0f - y / 34.0f, 0.0f, 1.0f);
    return std::pair{1.0f, cover * fade * fade};
  });
  Cell(tex, "Builtin/check", 168, 72, 48, 48, {}, [](float x, float y) {
    const float d = std::min(SegmentDistance(x, y, 9, 25, 20, 36), SegmentDistance(x, y, 20, 36, 39, 13)) - 4.5f;
    return std::pair{1.0f, Coverage(d)};
  });
  Cell(tex, "Builtin/pill", 0, 172, 64, 32, {16, 16, 16, 16}, box(64, 32, 15));
  Cell(tex, "Builtin/rounded_small", 70, 172, 32, 32, {12, 12, 12, 12}, box(32, 32, 11));
  Cell(tex, "Builtin/rounded_grad", 108, 172, 64, 64, {28, 28, 28, 28}, [](float x, float y) {
    const float cover = Coverage(RoundedBoxDistance(x - 32, y - 32, 31, 31, 26));
    return std::pair{1.0f - 0.22f * (y / 64.0f), cover};
  });
}

}  // namespace fr
