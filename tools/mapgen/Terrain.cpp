#include "Terrain.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace fr::mapgen {

namespace {
constexpr float kTau = 6.2831853f;
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
}  // namespace

Terrain::Terrain(const MapDesc& map, const MapStyle& style) {
  x0 = -kMargin;
  z0 = -kMargin;
  x1 = static_cast<float>(map.cols - 1) * map.spacing + kMargin;
  z1 = static_cast<float>(map.rows - 1) * map.spacing + kMargin;
  amp_ = map.hills;
  k_ = map.wavelength > 0.0f ? kTau / map.wavelength : 0.0f;
  Rng r = Rng::Stream(map.seed, "terrain");
  ph1_ = r.Range(0.0f, kTau);
  ph2_ = r.Range(0.0f, kTau);
  ph3_ = r.Range(0.0f, kTau);
  if (style.canalAfterColumn >= 0 && style.canalAfterColumn + 1 < map.cols) {
    canalX_ = (static_cast<float>(style.canalAfterColumn) + 0.5f) * map.spacing;
    canalHalf_ = 16.0f;
  }
  if (style.seaSouth) {
    sea_ = true;
    seaZ_ = -62.0f;
  }
}

float Terrain::Hills(float x, float z) const {
  if (amp_ <= 0.0f) return 0.0f;
  // Two crossed waves and a slow diagonal one, scaled so the peaks reach about `amp_`.
  const float a = std::sin(k_ * x + ph1_) * std::cos(k_ * 0.8f * z + ph2_);
  const float b = std::sin(k_ * 0.55f * (x + z) + ph3_);
  return amp_ * (0.7f * a + 0.3f * b);
}

float Terrain::WaterDepth(float x, float z) const {
  float d = 0.0f;
  if (canalHalf_ > 0.0f) {
    // Quay walls: nearly vertical banks over 4 units.
    const float off = std::fabs(x - canalX_);
    const float canal = 1.0f - Smooth((off - canalHalf_ + 2.0f) / 4.0f);
    // The canal opens into the sea, and stops short of the north edge of the ground.
    const float north = 1.0f - Smooth((z - (z1 - 40.0f)) / 6.0f);
    d = std::max(d, 5.0f * canal * north);
  }
  if (sea_) d = std::max(d, 6.0f * (1.0f - Smooth((z - (seaZ_ - 2.0f)) / 4.0f)));
  return d;
}

}  // namespace fr::mapgen
