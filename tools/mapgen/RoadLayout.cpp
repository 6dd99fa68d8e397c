/*
 * Turns the map's grid description into street geometry and answers which street is nearest to a
 * point. The constructor runs the stages in a fixed order: crossings get their heights and square
 * sizes, roads are traced between those squares, arms are ordered from the finished roads, and
 * last the road segments are entered into a lookup grid. The stages pass data through the
 * crossings and roads vectors and refer to entries by index, so neither vector may be reordered
 * afterwards. Nearest depends on that grid, while the frame and lane helpers need just one
 * finished road.
 */
#include "RoadLayout.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace fr::mapgen {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kStraightEnds = 20.0f;  // straight run of a curved street at each crossing
constexpr float kHeightBlend = 40.0f;   // distance over which a road eases into its crossing's height
// Nearest caps its reach at this distance, and BuildIndex registers segments this far beyond the
// pavement. Both must use the same value, or a lookup in a single cell could miss a road.
constexpr float kMaxReach = 40.0f;

// Smoothstep: 0 up to t = 0, 1 from t = 1, and level at both ends, so blended heights start and
// stop without a crease. For example, 0.25 gives about 0.156.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Horizontal unit direction. A vector with almost no horizontal length gives +z rather than a
// division by zero.
Vector3 Flat(const Vector3& v) {
  Vector3 f{v.x, 0.0f, v.z};
  const float m = f.magnitude();
  return m > 1e-6f ? f / m : Vector3{0, 0, 1};
}

// For a horizontal forward of +z this gives +x. A unit input stays a unit vector.
Vector3 RightOf(const Vector3& forward) { return {forward.z, 0.0f, -forward.x}; }
}  // namespace

int CrossingGeo::connected() const {
  int n = 0;
  for (int r : roadAt) n += r >= 0;
  return n;
}

// Takes 3 units off the width and counts 8 for each lane, rounding up: 19 gives 2 lanes, 20 would
// give 3.
int RoadGeo::laneCount() const { return static_cast<int>(std::ceil((width - 3.0f) / 8.0f)); }

// Divides the width less 1.5 at each edge into equal lanes and returns the middle of one. At width
// 19 with 2 lanes, lane 0 is at -4 and lane 1 at 4.
float RoadGeo::LaneOffset(int lane) const {
  const float n = static_cast<float>(laneCount());
  return (width - 3.0f) / (2.0f * n) * (2.0f * static_cast<float>(lane) + 1.0f) + 1.5f - width * 0.5f;
}

// Distances outside the road are clamped to its ends, and a road with fewer than two points gives
// a default frame. The direction is that of the segment, so it changes in steps at the points,
// while the position moves continuously.
RoadFrame RoadGeo::FrameAtDistance(float s) const {
  RoadFrame f;
  if (center.size() < 2) return f;
  s = std::clamp(s, 0.0f, length());
  size_t k = static_cast<size_t>(std::upper_bound(arc.begin(), arc.end(), s) - arc.begin());
  // upper_bound gives the first point beyond s, which is past the end when s equals the length.
  // The clamp then selects the last segment and also keeps k - 1 valid.
  k = std::clamp<size_t>(k, 1, center.size() - 1);
  const float seg = arc[k] - arc[k - 1];
  const float u = seg > 0 ? (s - arc[k - 1]) / seg : 0.0f;
  f.pos = Vector3::LerpUnclamped(center[k - 1], center[k], u);
  f.forward = Flat(center[k] - center[k - 1]);
  f.right = RightOf(f.forward);
  return f;
}

RoadFrame RoadGeo::FrameAt(float t) const { return FrameAtDistance(t * length()); }

// Roads keep pointers into map.roads, so the map must outlive the layout and its road list must
// not change. One random stream serves all roads in list order, so inserting a road shifts the
// draws of those after it. OrderArms has to wait until every road is built because it reads their
// end points.
RoadLayout::RoadLayout(const MapDesc& map, const MapStyle& style, const Terrain& terrain) {
  BuildCrossings(map, terrain);
  Rng rng = Rng::Stream(map.seed, "bends");
  for (size_t k = 0; k < map.roads.size(); ++k) BuildRoad(map, style, terrain, static_cast<int>(k), rng);
  for (CrossingGeo& c : crossings) OrderArms(c);
  gx0_ = terrain.x0 - kMaxReach;
  gz0_ = terrain.z0 - kMaxReach;
  gw_ = static_cast<int>(std::ceil((terrain.x1 - terrain.x0 + 2 * kMaxReach) / cell_)) + 1;
  gh_ = static_cast<int>(std::ceil((terrain.z1 - terrain.z0 + 2 * kMaxReach) / cell_)) + 1;
  BuildIndex();
}

int RoadLayout::CrossingAt(GridPos g) const {
  for (size_t k = 0; k < crossings.size(); ++k) {
    if (crossings[k].grid == g) return static_cast<int>(k);
  }
  return -1;
}

const RoadGeo* RoadLayout::Find(const std::string& name) const {
  for (const RoadGeo& r : roads) {
    if (r.desc->name == name) return &r;
  }
  return nullptr;
}

// Crossings are stored row by row. Both ends of a road must lie on the grid, since the result of
// CrossingAt is used directly as an index.
void RoadLayout::BuildCrossings(const MapDesc& map, const Terrain& terrain) {
  for (int j = 0; j < map.rows; ++j) {
    for (int i = 0; i < map.cols; ++i) {
      CrossingGeo c;
      c.grid = {i, j};
      c.name = "Crossing_" + std::to_string(i) + "_" + std::to_string(j);
      const float x = static_cast<float>(i) * map.spacing, z = static_cast<float>(j) * map.spacing;
      c.center = {x, terrain.Hills(x, z), z};
      crossings.push_back(c);
    }
  }
  for (size_t k = 0; k < map.roads.size(); ++k) {
    const RoadDesc& r = map.roads[k];
    const bool eastWest = r.to.j == r.from.j;
    CrossingGeo& a = crossings[static_cast<size_t>(CrossingAt(r.from))];
    CrossingGeo& b = crossings[static_cast<size_t>(CrossingAt(r.to))];
    // The road's index in the map is stored before the road is built. It is also its index in
    // roads, because BuildRoad appends exactly one entry per call. The slots assume that a road
    // runs from west to east or from south to north.
    a.roadAt[eastWest ? kEast : kNorth] = static_cast<int>(k);
    b.roadAt[eastWest ? kWest : kSouth] = static_cast<int>(k);
  }
  for (CrossingGeo& c : crossings) {
    auto w = [&](int compass) { return c.roadAt[compass] < 0 ? 0.0f : map.roads[static_cast<size_t>(c.roadAt[compass])].width(); };
    // The square where the streets overlap: as wide as the north-south streets, as deep as the
    // east-west ones.
    c.halfX = std::max({w(kNorth), w(kSouth), 11.0f}) * 0.5f;
    c.halfZ = std::max({w(kEast), w(kWest), 11.0f}) * 0.5f;
  }
}

void RoadLayout::BuildRoad(const MapDesc& map, const MapStyle& style, const Terrain& terrain, int k, Rng& rng) {
  const RoadDesc& desc = map.roads[static_cast<size_t>(k)];
  RoadGeo g;
  g.desc = &desc;
  g.index = k;
  g.width = desc.width();
  g.fromCross = CrossingAt(desc.from);
  g.toCross = CrossingAt(desc.to);
  const CrossingGeo& a = crossings[static_cast<size_t>(g.fromCross)];
  const CrossingGeo& b = crossings[static_cast<size_t>(g.toCross)];
  const bool eastWest = desc.to.j == desc.from.j;
  const Vector3 dir = Flat(b.center - a.center);
  const Vector3 side = RightOf(dir);
  // The road starts at the edge of the square, not at the crossing's centre, so the half size
  // along its own direction applies.
  const Vector3 pA = a.center + dir * (eastWest ? a.halfX : a.halfZ);
  const Vector3 pB = b.center - dir * (eastWest ? b.halfX : b.halfZ);
  const float len = Vector3::Distance(Vector3{pA.x, 0, pA.z}, Vector3{pB.x, 0, pB.z});

  // Draw for every road, curved or not, so one road's choice does not shift the others'.
  const float roll = rng.Uniform(), amount = rng.Uniform(), sign = rng.Uniform();
  if (roll < style.bendChance && len > 110.0f) {
    // Amplitudes run from 10 to the smaller of 24 and 13% of the length. At length 150 the top is
    // 19.5, so an amount of 0.5 gives 14.75. Since only roads over 110 bend, the top stays above
    // 14 and the range never turns over. A positive bend swings to the right of the direction of
    // travel.
    g.bend = (10.0f + amount * (std::min(24.0f, len * 0.13f) - 10.0f)) * (sign < 0.5f ? -1.0f : 1.0f);
  }
  const float inner = len - 2.0f * kStraightEnds;
  auto offset = [&](float u) {
    if (g.bend == 0.0f || u <= kStraightEnds || u >= len - kStraightEnds) return 0.0f;
    // The squared sine has both value and slope zero at its ends, so the curve leaves the straight
    // runs without a kink. It reaches the full bend halfway.
    const float s = std::sin(kPi * (u - kStraightEnds) / inner);
    return g.bend * s * s;
  };

  // Dense centre line, then even spacing along its length.
  std::vector<Vector3> dense;
  std::vector<float> denseArc;
  const int steps = std::max(2, static_cast<int>(std::ceil(len / 0.5f)));
  for (int s = 0; s <= steps; ++s) {
    const float u = len * static_cast<float>(s) / static_cast<float>(steps);
    dense.push_back(pA + dir * u + side * offset(u));
    denseArc.push_back(s == 0 ? 0.0f : denseArc.back() + Vector3::Distance(dense[dense.size() - 2], dense.back()));
  }
  const float total = denseArc.back();
  // Rounding to a whole number of intervals keeps the spacing even with no short piece at the end:
  // 100 units give 33 intervals of about 3.03.
  const int n = std::max(2, static_cast<int>(std::lround(total / kPointSpacing)));
  // d only moves forward, as s grows with p, so the dense line is walked once for all points.
  size_t d = 1;
  for (int p = 0; p <= n; ++p) {
    const float s = total * static_cast<float>(p) / static_cast<float>(n);
    while (d + 1 < dense.size() && denseArc[d] < s) ++d;
    const float seg = denseArc[d] - denseArc[d - 1];
    const float u = seg > 0 ? std::clamp((s - denseArc[d - 1]) / seg, 0.0f, 1.0f) : 0.0f;
    Vector3 c = Vector3::LerpUnclamped(dense[d - 1], dense[d], u);
    // The end points are set exactly, so that rounding in the interpolation cannot leave a gap to
    // the crossing square.
    if (p == 0) c = pA;
    if (p == n) c = pB;
    // Each weight is 1 at its own crossing and fades to 0 over 40 units; 20 units in, it is 0.5.
    // On a road of 80 or more the two fades do not overlap, and the middle follows the hills
    // alone.
    const float wA = 1.0f - Smooth(s / kHeightBlend), wB = 1.0f - Smooth((total - s) / kHeightBlend);
    c.y = terrain.Hills(c.x, c.z) * (1.0f - wA - wB) + a.center.y * wA + b.center.y * wB;
    g.center.push_back(c);
  }
  // Arc lengths of the final points (the height changes them slightly).
  g.arc.push_back(0.0f);
  for (size_t p = 1; p < g.center.size(); ++p) g.arc.push_back(g.arc.back() + Vector3::Distance(g.center[p - 1], g.center[p]));

  const size_t m = g.center.size();
  for (size_t p = 0; p < m; ++p) {
    // An inner point takes its direction from both neighbours, so the edges turn gradually through
    // a bend; an end point has just one neighbour. The sideways step is horizontal, which gives
    // both edges the height of the centre line.
    const Vector3 t = Flat(g.center[std::min(p + 1, m - 1)] - g.center[p == 0 ? 0 : p - 1]);
    const Vector3 r = RightOf(t) * (g.width * 0.5f);
    g.left.push_back(g.center[p] - r);
    g.right.push_back(g.center[p] + r);
  }
  roads.push_back(std::move(g));
}

// c must be an element of crossings itself, not a copy, because its index is worked out from its
// address. Each direction points outward from the crossing's centre to the near end of a road.
void RoadLayout::OrderArms(CrossingGeo& c) {
  struct Arm {
    int road;
    Vector3 dir;
  };
  std::vector<Arm> in;
  // South comes first so that the southern road is in[0] whenever it exists, which the four-road
  // case relies on.
  for (int compass : {kSouth, kNorth, kWest, kEast}) {
    const int r = c.roadAt[compass];
    if (r < 0) continue;
    const RoadGeo& g = roads[static_cast<size_t>(r)];
    const Vector3 near = g.fromCross == static_cast<int>(&c - crossings.data()) ? g.center.front() : g.center.back();
    in.push_back({r, Flat(near - c.center)});
  }
  // The formula is that of RightOf, yet it gives the left: d points out of the crossing and the
  // arriving taxi drives the other way. With arm 0 in the south, the result is west.
  auto leftOf = [](const Vector3& d) { return Vector3{d.z, 0.0f, -d.x}; };  // arm 2's place for arm 0 at d
  c.arms = {-1, -1, -1, -1};
  if (in.size() == 4) {
    const Arm& a = in[0];  // the southern road
    c.arms[0] = a.road;
    for (size_t k = 1; k < 4; ++k) {
      const Vector3& d = in[k].dir;
      if (Vector3::Dot(d, a.dir) < -0.5f) c.arms[1] = in[k].road;
      else if (Vector3::Dot(d, leftOf(a.dir)) > 0.5f) c.arms[2] = in[k].road;
      else c.arms[3] = in[k].road;
    }
  } else if (in.size() == 3) {
    // The through street is the pair that faces each other; the stem must lie to the right of
    // a taxi arriving on arm 0 (where arm 3 belongs).
    size_t p = 0, q = 1, stem = 2;
    for (size_t x = 0; x < 3; ++x) {
      for (size_t y = x + 1; y < 3; ++y) {
        if (Vector3::Dot(in[x].dir, in[y].dir) < -0.5f) {
          p = x;
          q = y;
          // The indices 0, 1 and 2 add up to 3, so subtracting the facing pair leaves the stem:
          // the pair 0 and 2 gives 1.
          stem = 3 - x - y;
        }
      }
    }
    // With south, north and east connected, the stem is already to the right and nothing changes.
    // With south, north and west it is on the left, so north becomes arm 0.
    if (Vector3::Dot(in[stem].dir, leftOf(in[p].dir)) > 0.0f) std::swap(p, q);
    c.arms = {in[p].road, in[q].road, -1, in[stem].road};
  } else if (in.size() == 2) {
    // Two facing roads are the through pair 0 and 1. A corner is a real turn: the first road
    // on arm 0, the other where the turn from it leads, arm 2 on the left or arm 3 on the right.
    if (Vector3::Dot(in[0].dir, in[1].dir) < -0.5f) {
      c.arms = {in[0].road, in[1].road, -1, -1};
    } else if (Vector3::Dot(in[1].dir, leftOf(in[0].dir)) > 0.0f) {
      // South and west end here: coming from the south, west is a left turn.
      c.arms = {in[0].road, -1, in[1].road, -1};
    } else {
      c.arms = {in[0].road, -1, -1, in[1].road};
    }
  } else if (in.size() == 1) {
    c.arms = {in[0].road, -1, -1, -1};
  }
}

void RoadLayout::BuildIndex() {
  grid_.assign(static_cast<size_t>(gw_ * gh_), {});
  for (const RoadGeo& g : roads) {
    // At width 19 this is 9.5 + 4 + 40 = 53.5. Each segment goes into every cell touched by its
    // bounding box grown by that much, so Nearest needs to read just the cell that contains the
    // point.
    const float reach = g.width * 0.5f + kPavement + kMaxReach;
    for (size_t p = 0; p + 1 < g.center.size(); ++p) {
      const Vector3& a = g.center[p];
      const Vector3& b = g.center[p + 1];
      const int cx0 = std::max(0, static_cast<int>((std::min(a.x, b.x) - reach - gx0_) / cell_));
      const int cx1 = std::min(gw_ - 1, static_cast<int>((std::max(a.x, b.x) + reach - gx0_) / cell_));
      const int cz0 = std::max(0, static_cast<int>((std::min(a.z, b.z) - reach - gz0_) / cell_));
      const int cz1 = std::min(gh_ - 1, static_cast<int>((std::max(a.z, b.z) + reach - gz0_) / cell_));
      for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) grid_[static_cast<size_t>(cz * gw_ + cx)].push_back({g.index, static_cast<int>(p)});
    }
  }
}

// Outside the grid no road is tested, but the crossings still are. The comparisons are strict, so
// on a tie the earlier candidate stays, and a road wins over a crossing.
RoadNear RoadLayout::Nearest(float x, float z, float reach) const {
  RoadNear best;
  reach = std::min(reach, kMaxReach);
  const int cx = static_cast<int>((x - gx0_) / cell_), cz = static_cast<int>((z - gz0_) / cell_);
  if (cx >= 0 && cz >= 0 && cx < gw_ && cz < gh_) {
    for (const Segment& s : grid_[static_cast<size_t>(cz * gw_ + cx)]) {
      const RoadGeo& g = roads[static_cast<size_t>(s.road)];
      const Vector3& a = g.center[static_cast<size_t>(s.point)];
      const Vector3& b = g.center[static_cast<size_t>(s.point) + 1];
      const float abx = b.x - a.x, abz = b.z - a.z;
      const float len2 = abx * abx + abz * abz;
      const float u = len2 > 0 ? std::clamp(((x - a.x) * abx + (z - a.z) * abz) / len2, 0.0f, 1.0f) : 0.0f;
      const float px = a.x + abx * u - x, pz = a.z + abz * u - z;
      // Negative inside the paved area: 12 units from the centre of a 19 wide road gives 12 - 13.5
      // = -1.5.
      const float d = std::sqrt(px * px + pz * pz) - (g.width * 0.5f + kPavement);
      if (d < best.distance) {
        best.distance = d;
        best.height = a.y + (b.y - a.y) * u;
        best.road = s.road;
      }
    }
  }
  for (const CrossingGeo& c : crossings) {
    const float qx = std::fabs(x - c.center.x) - (c.halfX + kPavement);
    const float qz = std::fabs(z - c.center.z) - (c.halfZ + kPavement);
    const float ox = std::max(qx, 0.0f), oz = std::max(qz, 0.0f);
    // Signed distance to a rectangle. Outside, it is the straight line to the nearest side or
    // corner; inside, it is the value of the closest side, so -3.5 and -8.5 give -3.5.
    const float d = (ox > 0 || oz > 0) ? std::sqrt(ox * ox + oz * oz) : std::max(qx, qz);
    if (d < best.distance) {
      best.distance = d;
      best.height = c.center.y;
      best.road = -1;
    }
  }
  if (best.distance > reach) return RoadNear{};
  return best;
}

}  // namespace fr::mapgen
