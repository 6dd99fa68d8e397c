#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr::mapgen {

// A ground mesh file read back, with a plain grid over its triangles: the highest surface under
// a horizontal position, found independently of the game's own sampler.
class GroundCoverage {
 public:
  bool Load(const std::string& file, std::string& error);
  bool HighestAt(float x, float z, float& height) const;
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& indices() const { return indices_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int32_t> indices_;
  float x0_ = 0, z0_ = 0, cell_ = 8.0f;
  int w_ = 0, h_ = 0;
  std::vector<std::vector<int32_t>> grid_;  // triangle indices per cell
};

}  // namespace fr::mapgen
