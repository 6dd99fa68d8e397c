#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Road;
struct RoadInfo;

// The knots of every lane of one road, computed from the road's edge points alone; the taxi
// engine turns them into its lane shapes. Kept apart from the controller so the lane layout
// can be checked with a road and no scene.
//
// Lanes are numbered from the road's left edge (as its points run, whatever the travel
// direction). A road keeps 1.5 units clear at each edge and splits the rest into equal lanes,
// so a lane's middle depends on how many lanes the road has: `lineTotal` is passed in and is
// the current road's count even when a point of the previous road is asked for (the lead-in
// lanes join the old road's exit to the new lanes one to one).
class LaneBuilder {
 public:
  // The lanes a road of this width holds (before any clamp to the lane shapes there are).
  static int32_t LaneCount(float roadWidth);
  // The middle of lane `line` of `lineTotal` at point `index` of `road` (clamped to its
  // points); the origin when the road has no edge points.
  static Vector3 LanePoint(const Road* road, int32_t index, int32_t line, int32_t lineTotal);

  // Where the taxi starts on `road`, standing at `marker`: beside the right edge it drives the
  // road forward in the last lane, beside the left edge in reverse in lane 0 (always on the
  // right of its travel direction). `reverse` is only ever set, never cleared.
  struct Start {
    int32_t lane = 0;
    bool reverse = false;
  };
  static Start StartLane(const Road& road, const Vector3& marker, int32_t lineTotal);

  // Builds the knots of `lineTotal` lanes of `road`: every `step`-th road point and the last
  // one. With `leadIn` (after a straight passage through a crossing) each lane starts with a
  // run of knots from the matching lane's exit of `leadIn`, so the taxi is carried over the
  // crossing without a jump; a road driven against the old one's direction matches the
  // lanes mirrored.
  void Build(const RoadInfo& road, const RoadInfo* leadIn, int32_t lineTotal, int32_t step);

  int32_t Count() const { return static_cast<int32_t>(lanes_.size()); }
  // The knots of lane `line`, in road order.
  const std::vector<Vector3>& Knots(int32_t line) const { return lanes_[static_cast<size_t>(line)]; }
  // Each lane's point at the road's first and last point.
  const std::vector<Vector3>& Starts() const { return starts_; }
  const std::vector<Vector3>& Ends() const { return ends_; }

 private:
  std::vector<std::vector<Vector3>> lanes_;
  std::vector<Vector3> starts_, ends_;
  std::vector<Vector3> exits_, gap_;  // scratch
};

}  // namespace fr
