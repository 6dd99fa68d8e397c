#pragma once
#include <cmath>
#include <map>
#include <utility>

#include "MeshData.h"

namespace fr::mapgen {

// The static scenery of a map, cut into square chunks that line up with the renderer's batching
// cells, one mesh per chunk and material: whatever stands in one chunk draws in one call per
// material, and chunks out of view are culled.
struct CityChunks {
  static constexpr float kSize = 128.0f;
  using Key = std::pair<int, int>;
  std::map<Key, MeshData> plain;    // vertex-coloured
  std::map<Key, MeshData> facades;  // walls with the window texture, tinted by vertex colour

  static Key KeyAt(float x, float z) {
    return {static_cast<int>(std::floor(x / kSize)), static_cast<int>(std::floor(z / kSize))};
  }
  MeshData& Plain(float x, float z) { return plain[KeyAt(x, z)]; }
  MeshData& Facade(float x, float z) { return facades[KeyAt(x, z)]; }
  size_t Triangles() const {
    size_t n = 0;
    for (const auto& [k, m] : plain) n += m.triangleCount();
    for (const auto& [k, m] : facades) n += m.triangleCount();
    return n;
  }
};

}  // namespace fr::mapgen
