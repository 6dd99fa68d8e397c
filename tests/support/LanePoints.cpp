/*
 * Traces the lane by a fixed formula, so a shorter list is the start of a longer one.
 */
#include "support/LanePoints.h"

#include <cmath>

namespace fr::test {

std::vector<Vector3> LanePoints(int count) {
  std::vector<Vector3> pts;
  Vector3 p{3, 0, -7};
  float heading = 0.3f;
  for (int i = 0; i < count; ++i) {
    pts.push_back(p);
    heading += 0.35f * std::sin(i * 0.7f) + 0.05f;
    const float step = 9.0f + 3.0f * std::sin(i * 1.3f);
    p += Vector3{std::sin(heading), 0, std::cos(heading)} * step;
    // Set, not accumulated, so height stays within 2.5 of zero.
    p.y = 2.5f * std::sin(i * 0.4f);
  }
  return pts;
}

}  // namespace fr::test
