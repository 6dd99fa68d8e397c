/*
 * Works on points alone: one function finds where a drift line bends, the other picks an index
 * from a list of such corners.
 */
#include "driving/DriftGeometry.h"

#include "world/Utils.h"

namespace fr {

Vector3 DriftGeometry::CornerPoint(const Vector3& start, const Vector3& start1, const Vector3& end,
                                   const Vector3& end1, const Vector3& cross) {
  // Only the direction matters; 500 units along it gives the second point that defines the line.
  const Vector3 a = start + (cross - start1).normalized() * 500.0f;
  const Vector3 b = end + (cross - end1).normalized() * 500.0f;
  Vector3 p = Utils::GetIntersection(start, a, end, b);
  p.y = a.y;
  const Vector3 m = (start + end) * 0.5f;
  if (!p.IsFinite()) return m;  // parallel lines: no corner to cut
  return p + (m - p).normalized() * ((m - p).magnitude() * 0.4f);
}

int32_t DriftGeometry::NearestLine(const std::vector<Vector3>& corners, const Vector3& taxi, int32_t curve,
                                   float laneWidth) {
  const int32_t count = static_cast<int32_t>(corners.size());
  if (count == 0) return curve;
  auto dist = [&](int32_t i) { return Vector3::Distance(taxi, corners[static_cast<size_t>(i)]); };
  float best = 100000.0f;
  int32_t result = curve;
  if (curve != 0) {
    for (int32_t i = 0; i <= count - 2; ++i) {
      // The last corner is not tried here, having no next neighbour. Ties keep the earlier index.
      if (dist(i) < best && dist(i + 1) > laneWidth) {
        result = i;
        best = dist(i);
      }
    }
  } else {
    result = 0;
    for (int32_t i = count - 1; i >= 1; --i) {
      if (dist(i) < best && dist(i - 1) > laneWidth) {
        result = i;
        best = dist(i);
      }
    }
  }
  // `curve` may lie outside the list, hence the range check before it is used as an index. If no
  // corner qualified, result still equals `curve`.
  if (curve >= 0 && curve < count && dist(curve) < best) return curve;
  return result;
}

}  // namespace fr
