#pragma once
#include "MapDesc.h"
#include "MapStyle.h"

namespace fr::mapgen {

// The natural ground of a map before the roads are cut in: rolling hills (amplitude and
// wavelength from the map list, phases from the seed) and, where the style has water, a canal
// and a sea shore carved below them.
class Terrain {
 public:
  Terrain(const MapDesc& map, const MapStyle& style);

  // Extent of the generated ground (x0, z0) .. (x1, z1).
  float x0, z0, x1, z1;
  static constexpr float kMargin = 120.0f;
  static constexpr float kWaterLevel = -1.6f;

  float Hills(float x, float z) const;
  // How far the water bed lies below the hills (0 on land).
  float WaterDepth(float x, float z) const;
  bool IsWater(float x, float z) const { return WaterDepth(x, z) > 2.0f; }
  bool hasWater() const { return canalX_ > -1e8f || sea_; }
  // The canal: centre x and half width (no canal: half width 0).
  float canalX() const { return canalX_; }
  float canalHalfWidth() const { return canalHalf_; }
  float seaEdgeZ() const { return seaZ_; }
  bool sea() const { return sea_; }

 private:
  float amp_, k_;
  float ph1_, ph2_, ph3_;
  float canalX_ = -1e9f, canalHalf_ = 0.0f;
  bool sea_ = false;
  float seaZ_ = 0.0f;
};

}  // namespace fr::mapgen
