#pragma once
#include <array>
#include <string>

#include "platform/math/Vector3.h"

namespace fr {

// A ground triangle with its extent on the ground plane: the leaf entry of the ground index,
// which only ever compares x and z.
class VertexRect {
 public:
  // The three corners in mesh order; zero until AddVertexs.
  std::array<Vector3, 3> vertexs{};

  float minX() const { return _minX; }
  float maxX() const { return _maxX; }
  float minZ() const { return _minZ; }
  float maxZ() const { return _maxZ; }

  void AddVertexs(const Vector3& v0, const Vector3& v1, const Vector3& v2);
  const std::array<Vector3, 3>& GetVertexs() const { return vertexs; }
  // Same triangle, judged by the first corner alone (within 0.0001 on each axis).
  bool Equals(const VertexRect& tag) const;
  bool IsFinite() const;
  // The triangle's rectangle holds p on x and z, with 0.0001 of slack on every edge.
  bool HoldsOnGround(const Vector3& p) const {
    constexpr float eps = 0.0001f;
    // One combined test: a scan over a leaf meets mostly misses, and a single well-predicted
    // branch beats four unpredictable ones.
    return static_cast<bool>(
        static_cast<int>(p.x >= _minX - eps) & static_cast<int>(p.x <= _maxX + eps) &
        static_cast<int>(p.z >= _minZ - eps) & static_cast<int>(p.z <= _maxZ + eps));
  }
  std::string ToString() const;

 private:
  float _minX = 0;
  float _maxX = 0;
  float _minZ = 0;
  float _maxZ = 0;
};

}  // namespace fr
