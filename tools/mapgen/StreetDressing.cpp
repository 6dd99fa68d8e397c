/*
 * Adds street detail to the city's chunk meshes as coloured boxes, cylinders and flat quads,
 * choosing the chunk by the x and z of each piece. Build handles markings and pavements road by
 * road, then does crossings, water and railway once for the whole map. Only the pavements draw
 * random numbers, from one stream shared by all roads, so a change to one road's draws also
 * changes the roads after it. Positions come from road frames or from the stored left and right
 * edges, and the terrain tells where water replaces street furniture with walls, railings and
 * piers.
 */
#include "StreetDressing.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"

namespace fr::mapgen {

using namespace palette;

namespace {
constexpr float kLift = 0.03f;  // markings float this far over the asphalt

float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * 57.2957795f; }

// A flat strip on the road between two points of one lateral line.
void Stripe(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& right, float width, const Color& c) {
  // a and b are the middle of the strip's two ends, so half the width goes to each side. Both ends
  // use the same right vector.
  const Vector3 h = right * (width * 0.5f);
  const Vector3 up{0, kLift, 0};
  m.Quad(a - h + up, b - h + up, b + h + up, a + h + up, c);
}
}  // namespace

// Holds references only; the arguments must outlive this object.
StreetDressing::StreetDressing(const MapDesc& map, const MapStyle& style, const Terrain& terrain,
                               const RoadLayout& layout, const GroundBuilder& ground)
    : map_(map), style_(style), terrain_(terrain), layout_(layout), ground_(ground) {}

void StreetDressing::Build(CityChunks& chunks) const {
  Rng rng = Rng::Stream(map_.seed, "street");
  for (const RoadGeo& r : layout_.roads) {
    Markings(chunks, r);
    Pavements(chunks, r, rng);
  }
  Crossings(chunks);
  Water(chunks);
  Railway(chunks);
}

// All sizes scale with size except the 0.3 by which the trunk is sunk below the base. The crown
// starts below the trunk's top (1.8 against 2.3 for kind 0 at size 1), so no gap shows. Any kind
// other than 0 and 1 gives the round crown.
void StreetDressing::Tree(MeshData& m, const Vector3& base, float size, int kind, const Color& leaf) {
  const Place at{base, 0.0f};
  m.Box(at, {0, -0.3f, 0}, {0.45f * size, 2.6f * size, 0.45f * size}, kTrunk);
  if (kind == 0) {  // broadleaf: two stacked cones
    m.Cylinder(at, {0, 1.8f * size, 0}, 1.9f * size, 2.3f * size, 1.4f * size, 6, leaf, false);
    m.Cylinder(at, {0, 3.2f * size, 0}, 2.3f * size, 0.6f * size, 2.2f * size, 6, leaf, true);
  } else if (kind == 1) {  // pine
    m.Cylinder(at, {0, 1.4f * size, 0}, 2.2f * size, 0.0f, 3.6f * size, 5, leaf, false);
    m.Cylinder(at, {0, 3.6f * size, 0}, 1.6f * size, 0.0f, 3.0f * size, 5, leaf, false);
  } else {  // round crown
    m.Cylinder(at, {0, 1.7f * size, 0}, 1.2f * size, 2.2f * size, 1.2f * size, 6, leaf, false);
    m.Cylinder(at, {0, 2.9f * size, 0}, 2.2f * size, 1.1f * size, 1.3f * size, 6, leaf, true);
  }
}

// The yaw turns local +z toward the road, so the arm and the lamp head, set at positive z, hang
// over the street side. The post starts 0.2 below the base.
void StreetDressing::Lamp(MeshData& m, const Vector3& base, const Vector3& towardRoad) {
  const Place at{base, YawOf(towardRoad)};
  m.Box(at, {0, -0.2f, 0}, {0.26f, 7.4f, 0.26f}, kPole);
  m.Box(at, {0, 6.9f, 0.9f}, {0.16f, 0.16f, 1.9f}, kPole);
  m.Box2(at, {0, 6.65f, 1.75f}, {0.5f, 0.28f, 0.9f}, kLampLight, kPole);
}

void StreetDressing::Markings(CityChunks& chunks, const RoadGeo& road) const {
  const size_t n = road.center.size();
  const int lanes = road.laneCount();
  const float w = road.width;
  // Point k on the road at a distance fromLeft from the left edge, found by blending the two
  // edges.
  auto lateral = [&](size_t k, float fromLeft) {
    return road.left[k] + (road.right[k] - road.left[k]) * (fromLeft / w);
  };
  auto rightAt = [&](size_t k) { return (road.right[k] - road.left[k]).normalized(); };
  const float endGap = 7.0f;  // room for the zebra crossings
  for (size_t k = 0; k + 1 < n; ++k) {
    // Whole segments are dropped if they start or end inside the gap, so the lines may stop a
    // little earlier than 7 units from the road's end.
    if (road.arc[k] < endGap || road.arc[k + 1] > road.length() - endGap) continue;
    MeshData& m = chunks.Plain(road.center[k].x, road.center[k].z);
    const Vector3 r = rightAt(k);
    // Edge lines where the lanes begin, solid.
    for (float off : {1.3f, w - 1.3f}) Stripe(m, lateral(k, off), lateral(k + 1, off), r, 0.25f, kWhiteLine);
    // Lane dividers, dashed; the middle one yellow.
    if (k % 3 != 0) continue;
    for (int d = 1; d < lanes; ++d) {
      // The lanes share the width left after 1.5 units at each edge. With a width of 15 and 4
      // lanes the dividers lie at 4.5, 7.5 and 10.5, and the one at 7.5 is yellow. An odd lane
      // count has no divider in the middle, so none is yellow.
      const float off = 1.5f + (w - 3.0f) * static_cast<float>(d) / static_cast<float>(lanes);
      const bool middle = lanes % 2 == 0 && d == lanes / 2;
      Stripe(m, lateral(k, off), lateral(k + 1, off), r, middle ? 0.35f : 0.25f, middle ? kYellowLine : kWhiteLine);
    }
  }
  // Zebra crossings at both ends.
  for (float s : {1.2f, road.length() - 5.2f}) {
    const RoadFrame f0 = road.FrameAtDistance(s), f1 = road.FrameAtDistance(s + 4.0f);
    MeshData& m = chunks.Plain(f0.pos.x, f0.pos.z);
    // Bars 0.9 wide every 1.8 leave gaps as wide as the bars. A width of 12 gives six, centred
    // from -4.4 to 4.6.
    for (float off = -w * 0.5f + 1.6f; off < w * 0.5f - 1.0f; off += 1.8f) {
      const Vector3 a = f0.pos + f0.right * off, b = f1.pos + f1.right * off;
      Stripe(m, a, b, f0.right, 0.9f, kWhiteLine);
    }
  }
}

void StreetDressing::Pavements(CityChunks& chunks, const RoadGeo& road, Rng& rng) const {
  const float len = road.length();
  const float curb = RoadLayout::kCurb;
  for (int side : {-1, 1}) {
    // Lamps every 36 units, trees between them; none near the crossings.
    const float start = 14.0f + rng.Range(0.0f, 8.0f);
    for (float s = start; s < len - 12.0f; s += 36.0f) {
      const RoadFrame f = road.FrameAtDistance(s);
      const Vector3 out = f.right * static_cast<float>(side);
      // Over water the road is a bridge, which gets railings in Water instead.
      if (terrain_.IsWater(f.pos.x, f.pos.z)) continue;
      const Vector3 base = f.pos + out * (road.width * 0.5f + 3.5f) + Vector3{0, curb, 0};
      Lamp(chunks.Plain(base.x, base.z), base, -out);
    }
    // Also keeps the loop below from running forever, since a spacing of zero would never advance
    // s.
    if (style_.treeSpacing <= 0.0f) continue;
    // 18 is half the lamp spacing, so the first tree stands midway between two lamps.
    for (float s = start + 18.0f; s < len - 16.0f; s += style_.treeSpacing) {
      const RoadFrame f = road.FrameAtDistance(s);
      const Vector3 out = f.right * static_cast<float>(side);
      // One tree in five is left out at random. Over water the test stops early and draws no
      // number.
      if (terrain_.IsWater(f.pos.x, f.pos.z) || rng.Chance(0.2f)) continue;
      const Vector3 base = f.pos + out * (road.width * 0.5f + 3.4f) + Vector3{0, curb, 0};
      // Only the hills style mixes tree shapes; the others pass 2, the round crown.
      const Color leaves[] = {kLeaf1, kLeaf2, kLeaf3};
      Tree(chunks.Plain(base.x, base.z), base, rng.Range(0.75f, 1.0f), style_.id == "hills" ? rng.Int(0, 3) : 2,
           rng.Pick(leaves));
    }
  }
}

void StreetDressing::Crossings(CityChunks& chunks) const {
  for (const CrossingGeo& c : layout_.crossings) {
    // Lights are put up only where three or more roads meet, and then on all four corners.
    if (c.connected() < 3) continue;
    MeshData& m = chunks.Plain(c.center.x, c.center.z);
    for (int sx : {-1, 1}) {
      for (int sz : {-1, 1}) {
        const Vector3 base{c.center.x + static_cast<float>(sx) * (c.halfX + 1.2f), c.center.y + RoadLayout::kCurb,
                           c.center.z + static_cast<float>(sz) * (c.halfZ + 1.2f)};
        // The lights face the street that arrives on this corner's right.
        const Vector3 face = sx * sz > 0 ? Vector3{0, 0, static_cast<float>(sz)} : Vector3{static_cast<float>(sx), 0, 0};
        const Place at{base, YawOf(face)};
        m.Box(at, {0, -0.2f, 0}, {0.3f, 5.6f, 0.3f}, kPole);
        m.Box(at, {0, 4.0f, 0.3f}, {0.7f, 1.9f, 0.5f}, kDark);
        const Color lamps[] = {kRed, kAmber, kGreen};
        for (int k = 0; k < 3; ++k) {
          // Red is on top, each lamp 0.6 below the last. The front of the housing is at 0.55 and
          // the lamps reach 0.62, so they stand out from it.
          m.Box(at, {0, 5.45f - 0.6f * static_cast<float>(k), 0.58f}, {0.42f, 0.42f, 0.08f}, lamps[k]);
        }
      }
    }
  }
}

void StreetDressing::Water(CityChunks& chunks) const {
  if (!terrain_.hasWater()) return;
  const Color quay{0.55f, 0.52f, 0.47f};
  // Builds a bank in pieces of up to 4 units, the last one cut to end at zb. facing is the x
  // direction of the water: the wall looks that way and its 1 unit wide top runs the other way,
  // onto the land.
  auto wallAlongZ = [&](float x, float za, float zb, float facing) {
    for (float z = za; z < zb; z += 4.0f) {
      const float z2 = std::min(zb, z + 4.0f);
      if (layout_.Nearest(x, (z + z2) * 0.5f, 2.0f).distance < 1.0f) continue;  // under a bridge
      MeshData& m = chunks.Plain(x, z);
      QuadFacing(m, {x, -5.2f, z}, {x, 0.35f, z}, {x, 0.35f, z2}, {x, -5.2f, z2}, {facing, 0, 0}, quay);
      QuadFacing(m, {x, 0.35f, z}, {x, 0.35f, z2}, {x - facing, 0.35f, z2}, {x - facing, 0.35f, z}, Vector3::up(), kStone);
    }
  };
  if (terrain_.canalHalfWidth() > 0.0f) {
    const float cx = terrain_.canalX(), h = terrain_.canalHalfWidth();
    // With a sea the canal walls begin at the shore, otherwise at the map's edge; they stop 40
    // units before the far edge.
    const float za = terrain_.sea() ? terrain_.seaEdgeZ() : terrain_.z0, zb = terrain_.z1 - 40.0f;
    wallAlongZ(cx - h, za, zb, 1.0f);
    wallAlongZ(cx + h, za, zb, -1.0f);
    // Bridges: railings along the pavements over the water, and a pier in mid-stream.
    for (const RoadGeo& r : layout_.roads) {
      int pier = -1;
      for (size_t k = 0; k + 1 < r.center.size(); ++k) {
        const Vector3& a = r.center[k];
        const Vector3& b = r.center[k + 1];
        if (terrain_.WaterDepth((a.x + b.x) * 0.5f, (a.z + b.z) * 0.5f) < 0.5f) continue;
        // Remembers the point over water nearest the canal's middle line; -1 means the road has
        // not met water yet.
        if (pier < 0 || std::fabs(a.x - cx) < std::fabs(r.center[static_cast<size_t>(pier)].x - cx)) pier = static_cast<int>(k);
        const Vector3 sideA = (r.right[k] - r.left[k]).normalized(), sideB = (r.right[k + 1] - r.left[k + 1]).normalized();
        MeshData& m = chunks.Plain(a.x, a.z);
        for (float sgn : {-1.0f, 1.0f}) {
          const float off = (r.width * 0.5f + RoadLayout::kPavement - 0.2f) * sgn;
          const Vector3 pa = a + sideA * off, pb = b + sideB * off;
          const Vector3 mid = (pa + pb) * 0.5f;
          // The length is measured between the railing's own ends, not along the centre line, so
          // it fits on curves. The extra 0.05 closes the joints between pieces.
          m.Box({mid, YawOf(b - a)}, {0, RoadLayout::kCurb, 0}, {0.4f, 1.1f, Vector3::Distance(pa, pb) + 0.05f}, kStone);
        }
      }
      if (pier < 0) continue;
      const Vector3& p = r.center[static_cast<size_t>(pier)];
      const Vector3 side = (r.right[static_cast<size_t>(pier)] - r.left[static_cast<size_t>(pier)]).normalized();
      // From the bed up to the underside of the deck (the pavements' side walls).
      chunks.Plain(p.x, p.z).Box({{p.x, 0, p.z}, YawOf(side)}, {0, -5.2f, 0}, {3.0f, p.y - 3.0f + 5.2f, r.width + 6.0f},
                                 kStone);
    }
  }
  if (terrain_.sea()) {
    const float z = terrain_.seaEdgeZ();
    for (float x = terrain_.x0; x < terrain_.x1; x += 4.0f) {
      const float x2 = std::min(terrain_.x1, x + 4.0f);
      const float cx = terrain_.canalX(), h = terrain_.canalHalfWidth();
      // A piece that overlaps the canal at all is left out whole. Without a canal h is 0 and the
      // wall runs unbroken.
      if (h > 0.0f && x2 > cx - h && x < cx + h) continue;  // the canal's mouth
      MeshData& m = chunks.Plain(x, z);
      QuadFacing(m, {x, -6.2f, z}, {x, 0.35f, z}, {x2, 0.35f, z}, {x2, -6.2f, z}, Vector3::back(), quay);
      QuadFacing(m, {x, 0.35f, z}, {x2, 0.35f, z}, {x2, 0.35f, z + 1.0f}, {x, 0.35f, z + 1.0f}, Vector3::up(), kStone);
    }
  }
}

void StreetDressing::Railway(CityChunks& chunks) const {
  // A negative row turns the railway off, and there must be another row after it: with 4 rows only
  // 0 to 2 work.
  if (style_.railAfterRow < 0 || style_.railAfterRow + 1 >= map_.rows) return;
  // An elevated line running east-west between two rows of crossings, on pillars that stand
  // clear of the streets.
  const float z = (static_cast<float>(style_.railAfterRow) + 0.5f) * map_.spacing + 22.0f;
  const float deckY = 10.0f;
  const Color concrete{0.70f, 0.69f, 0.66f}, rail{0.35f, 0.33f, 0.32f};
  for (float x = terrain_.x0 + 10.0f; x < terrain_.x1 - 10.0f; x += 12.0f) {
    MeshData& m = chunks.Plain(x + 6.0f, z);
    // Sections are placed every 12 units but are 12.02 long, so neighbours overlap slightly and
    // leave no seam.
    m.Box({{x + 6.0f, 0, z}, 0.0f}, {0, deckY, 0}, {12.02f, 1.2f, 7.0f}, concrete);
    for (float dz : {-1.6f, 1.6f}) m.Box({{x + 6.0f, 0, z + dz}, 0.0f}, {0, deckY + 1.2f, 0}, {12.02f, 0.25f, 0.2f}, rail);
    for (float dz : {-3.4f, 3.4f}) m.Box({{x + 6.0f, 0, z + dz}, 0.0f}, {0, deckY + 1.2f, 0}, {12.02f, 0.9f, 0.2f}, concrete);
    const float px = x + 6.0f;
    // The first section starts 10 units in, so the division gives 0, 1, 2 and so on, and every
    // second section may get a pillar, 24 units apart. Spots too close to a street are skipped and
    // the deck spans them.
    if (static_cast<int>((x - terrain_.x0) / 12.0f) % 2 == 0 && layout_.Clear(px, z, 2.0f)) {
      const float g = ground_.OpenGround(px, z);
      // The foot goes 1 unit into the ground and the top meets the deck: ground at 2 gives a
      // pillar from 1 to 10.
      m.Box({{px, 0, z}, 0.0f}, {0, g - 1.0f, 0}, {1.6f, deckY - g + 1.0f, 3.0f}, concrete);
    }
  }
  // A train parked on the line.
  const float tx = terrain_.x0 + 0.4f * (terrain_.x1 - terrain_.x0);
  for (int car = 0; car < 3; ++car) {
    // Cars are 14 long and 15 apart, which leaves a gap of 1. The yaw of 90 below turns their
    // length along the track.
    const float cx = tx + static_cast<float>(car) * 15.0f;
    MeshData& m = chunks.Plain(cx, z);
    m.Box2({{cx, 0, z}, 90.0f}, {0, deckY + 1.5f, 0}, {3.0f, 3.4f, 14.0f}, Color{0.85f, 0.20f, 0.18f}, Color{0.6f, 0.6f, 0.62f});
    // Slightly wider than the body, so the window band shows on both sides instead of being hidden
    // inside it.
    m.Box({{cx, 0, z}, 90.0f}, {0, deckY + 3.0f, 0}, {3.05f, 1.0f, 12.0f}, kGlass);
  }
}

}  // namespace fr::mapgen
