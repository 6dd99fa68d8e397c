/*
 * Keeps a triangle's corners together with their x and z extent, and compares, checks and prints
 * it by the corners.
 */
#include "world/VertexRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fr {

namespace {
// The buffer size limits the text: very large coordinates are cut short, not written past the end.
std::string Corner(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

// Corners and extent must change together; writing the public vertexs directly would leave
// HoldsOnGround testing the old rectangle.
void VertexRect::AddVertexs(const Vector3& v0, const Vector3& v1, const Vector3& v2) {
  vertexs = {v0, v1, v2};
  _minX = std::min({v0.x, v1.x, v2.x});
  _maxX = std::max({v0.x, v1.x, v2.x});
  _minZ = std::min({v0.z, v1.z, v2.z});
  _maxZ = std::max({v0.z, v1.z, v2.z});
}

bool VertexRect::Equals(const VertexRect& tag) const {
  constexpr float eps = 0.0001f;
  const Vector3& a = vertexs[0];
  const Vector3& b = tag.vertexs[0];
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
         std::fabs(a.z - b.z) <= eps;
}

bool VertexRect::IsFinite() const {
  return vertexs[0].IsFinite() && vertexs[1].IsFinite() && vertexs[2].IsFinite();
}

std::string VertexRect::ToString() const {
  return "{v0={" + Corner(vertexs[0]) + ",v1=" + Corner(vertexs[1]) + ",v2=" +
         Corner(vertexs[2]) + "}," + "}";
}

}  // namespace fr
