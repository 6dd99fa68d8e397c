/*
 * Turns a road's left and right edge points into lane knots. Build takes the road's own knots from
 * LanePoint and, given a lead-in road, bridges from that road's exit to the new lane. Its results
 * stay in lanes_, starts_ and ends_ until the next Build; the static helpers touch no state.
 */
#include "driving/LaneBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/Constant.h"
#include "platform/math/Mathf.h"
#include "platform/roads/Road.h"
#include "world/RoadInfo.h"
#include "world/Utils.h"

namespace fr {

int32_t LaneBuilder::LaneCount(float roadWidth) {
  // The 3 is the 1.5 units kept clear at both edges. Rounding up narrows the lanes rather than
  // leaving a strip over.
  return static_cast<int32_t>(std::ceil((roadWidth - 3.0f) / static_cast<float>(Constant::lineWidth)));
}

Vector3 LaneBuilder::LanePoint(const Road* road, int32_t index, int32_t line, int32_t lineTotal) {
  if (!road || road->leftPoints.empty() || road->rightPoints.empty()) return Vector3::zero();
  const size_t last = std::min(road->leftPoints.size(), road->rightPoints.size()) - 1;
  const size_t i = static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(last)));
  const Vector3 l = road->leftPoints[i];
  const Vector3 r = road->rightPoints[i];
  const float n = static_cast<float>(std::max(lineTotal, 1));
  // Half a lane's width times an odd number lands on a lane's middle: width 15 with 4 lanes gives
  // 3, 6, 9 and 12 from the left edge.
  const float offset = (road->roadWidth - 3.0f) / (2.0f * n) * (2.0f * static_cast<float>(line) + 1.0f) + 1.5f;
  return l + (r - l).normalized() * offset;
}

LaneBuilder::Start LaneBuilder::StartLane(const Road& road, const Vector3& marker, int32_t lineTotal) {
  Start s;
  if (road.leftPoints.empty()) return s;
  size_t nearest = 0;
  float best = Mathf::Infinity;
  for (size_t i = 0; i < road.leftPoints.size(); ++i) {
    const float d = Vector3::Distance(marker, road.leftPoints[i]);
    if (d <= best) {  // the later point wins a tie
      best = d;
      nearest = i;
    }
  }
  // A marker equally far from both edges counts as left: lane 0, in reverse.
  if (best > Vector3::Distance(marker, road.rightPoints[nearest])) {
    s.lane = lineTotal - 1;
  } else {
    s.reverse = true;
  }
  return s;
}

void LaneBuilder::Build(const RoadInfo& info, const RoadInfo* leadIn, int32_t lineTotal, int32_t step) {
  const Road* road = info.theRoad.get();
  const int32_t m = road ? road->pointCount() : 0;
  const size_t n = static_cast<size_t>(std::max(lineTotal, 0));
  lanes_.resize(n);
  starts_.assign(n, Vector3::zero());
  ends_.assign(n, Vector3::zero());
  if (!road || m < 1) {
    for (auto& lane : lanes_) lane.clear();
    return;
  }
  exits_.clear();
  if (leadIn) {
    const Road* from = leadIn->theRoad.get();
    const int32_t exitIndex = leadIn->isReverse ? 0 : from->pointCount() - 1;
    for (int32_t k = 0; k < lineTotal; ++k) exits_.push_back(LanePoint(from, exitIndex, k, lineTotal));
  }
  for (int32_t line = 0; line < lineTotal; ++line) {
    std::vector<Vector3>& knots = lanes_[static_cast<size_t>(line)];
    knots.clear();
    // Stopping at m - 3 keeps the closing knot at least two points from the one before: 10 points
    // at step 3 give 0, 3, 6 and 9. `step` must be positive or the loop would not end.
    for (int32_t i = 0; i <= m - 3; i += step) knots.push_back(LanePoint(road, i, line, lineTotal));
    knots.push_back(LanePoint(road, m - 1, line, lineTotal));
    if (leadIn) {
      const bool sameWay = info.isReverse == leadIn->isReverse;
      const Vector3 q = exits_[static_cast<size_t>(sameWay ? line : lineTotal - 1 - line)];
      const float spacing = static_cast<float>(2 * step);
      if (info.isReverse) {
        gap_ = Utils::GetPos(q, knots.back(), spacing);
        // Knots stay in road order and reverse travel begins at the last one, so the run goes on
        // the end, turned round.
        knots.insert(knots.end(), gap_.rbegin(), gap_.rend());
      } else {
        gap_ = Utils::GetPos(q, knots.front(), spacing);
        knots.insert(knots.begin(), gap_.begin(), gap_.end());
      }
    }
    starts_[static_cast<size_t>(line)] = LanePoint(road, 0, line, lineTotal);
    ends_[static_cast<size_t>(line)] = LanePoint(road, m - 1, line, lineTotal);
  }
}

}  // namespace fr
