#pragma once
#include <array>
#include <string>
#include <vector>

#include "MapDesc.h"
#include "MapStyle.h"
#include "Terrain.h"
#include "platform/math/Vector3.h"

namespace fr::mapgen {

// Compass directions from a crossing, in the order the grid lists them.
enum Compass { kEast = 0, kNorth = 1, kWest = 2, kSouth = 3 };

struct CrossingGeo {
  std::string name;  // "Crossing_<i>_<j>"
  GridPos grid;
  Vector3 center;               // y: the crossing's height
  float halfX = 0, halfZ = 0;   // the paved square where the streets overlap
  std::array<int, 4> roadAt{-1, -1, -1, -1};  // road index by Compass direction
  // The road manager's arms: road index per arm, -1 for an open arm (see RoadLayout).
  std::array<int, 4> arms{-1, -1, -1, -1};
  int connected() const;
};

struct RoadFrame {
  Vector3 pos;      // on the centre line
  Vector3 forward;  // unit, horizontal, from the road's start toward its end
  Vector3 right;    // unit, horizontal, right of forward
};

struct RoadGeo {
  const RoadDesc* desc = nullptr;
  int index = 0;
  int fromCross = -1, toCross = -1;
  float width = 0;
  float bend = 0;  // lateral amplitude of the curve (0: straight)
  std::vector<Vector3> center, left, right;
  std::vector<float> arc;  // distance along the centre line at each point
  float length() const { return arc.empty() ? 0.0f : arc.back(); }
  // Frame at a fraction 0..1 of the length, interpolated between points.
  RoadFrame FrameAt(float t) const;
  RoadFrame FrameAtDistance(float s) const;
  int laneCount() const;
  // Offset of lane `lane` (counted from the left edge) from the centre line, toward the right.
  float LaneOffset(int lane) const;
};

// Result of a nearest-road query.
struct RoadNear {
  float distance = 1e9f;  // from the road's paved edge plus pavement (negative inside)
  float height = 0;       // road surface height at the nearest place
  int road = -1;          // -1: a crossing square
};

// The street network of a map: crossings on the grid, and between them roads whose points run
// from the edge of one crossing's square to the edge of the next, about 3 units apart (the lane
// builder samples every third point). Some streets curve between their crossings; they stay
// straight for 20 units at each end, so every road meets its crossing square head-on.
//
// Arm order of the crossings, as the road manager reads it (arriving on arm 0, a left turn leads
// to arm 2 and a right turn to arm 3; 0 faces 1, 2 faces 3):
//   four roads:  [a, opposite of a, left of a, right of a], a the southern road;
//   three roads: [a, b, open, stem]: a and b the through street, a the side from which the stem
//                lies to the right, so that the stem is arm 3 (arm 2 missing). The road manager
//                then turns a taxi arriving on the stem without a drift toward arm 0 and calls
//                it a left turn, which it is;
//   two roads:   facing, [a, b, open, open], passed straight on; a grid corner, [a, open, b,
//                open] when b is a left turn from a, [a, open, open, b] when it is a right turn.
//                The road manager takes a corner as the turn it is: a drift the way it bends
//                drifts through it, any other passage is a forced turn swung the way it bends.
class RoadLayout {
 public:
  RoadLayout(const MapDesc& map, const MapStyle& style, const Terrain& terrain);

  static constexpr float kPavement = 4.0f;
  static constexpr float kCurb = 0.15f;
  static constexpr float kPointSpacing = 3.0f;

  std::vector<CrossingGeo> crossings;
  std::vector<RoadGeo> roads;

  const RoadGeo* Find(const std::string& name) const;
  int CrossingAt(GridPos g) const;
  // Nearest street (road or crossing square) to (x, z), within `reach` of its pavement's outer
  // edge; distance 1e9 when none is that near.
  RoadNear Nearest(float x, float z, float reach) const;
  // True when (x, z) lies more than `margin` beyond every pavement.
  bool Clear(float x, float z, float margin) const { return Nearest(x, z, margin + 1.0f).distance > margin; }

 private:
  void BuildCrossings(const MapDesc& map, const Terrain& terrain);
  void BuildRoad(const MapDesc& map, const MapStyle& style, const Terrain& terrain, int k, class Rng& rng);
  void OrderArms(CrossingGeo& c);
  void BuildIndex();

  struct Segment {
    int road;
    int point;  // segment from point to point + 1
  };
  float cell_ = 24.0f;
  int gw_ = 0, gh_ = 0;
  float gx0_ = 0, gz0_ = 0;
  std::vector<std::vector<Segment>> grid_;
};

}  // namespace fr::mapgen
