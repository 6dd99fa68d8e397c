/*
 * Turns terrain heights and a road layout into one coloured triangle mesh. Build lays the open
 * ground, then the streets, then the crossings, all appended to the same MeshData, so index bases
 * come from the vertex count at that moment. OpenGround sets the grid's heights and sinks the grid
 * beneath streets so that it does not cover them. QuadFacing winds its faces towards a given
 * direction, while the grid and the road strips depend on their own corner order.
 */
#include "GroundBuilder.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace fr::mapgen {

namespace {
constexpr float kBlend = 16.0f;   // open ground eases to the pavement height over this distance
constexpr float kSkirt = 3.0f;    // pavements' side walls reach this far down
constexpr float kUnderRoad = 0.5f;

// Eases from 0 to 1 with zero slope at both ends, so blended ground meets its neighbours without a
// crease. For example 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

// Cheap value noise from the cell coordinates: stable, no state.
float Hash(int x, int z) {
  // Going through uint32_t gives negative coordinates a defined bit pattern, and the unsigned
  // products may wrap freely.
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  // The low 24 bits over 2^24 give a value from 0 up to but not including 1, which a float holds
  // exactly.
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

const Color kCurb{0.80f, 0.80f, 0.77f};
const Color kWall{0.52f, 0.50f, 0.47f};
const Color kPad{0.27f, 0.27f, 0.29f};
const Color kBed{0.30f, 0.34f, 0.30f};
const Color kSand{0.80f, 0.74f, 0.56f};
}  // namespace

void QuadFacing(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                const Vector3& facing, const Color& col) {
  // The cross product is the normal of the order a, b, c, d. If it points away from `facing`, the
  // reversed order is stored. The corners must still run around the outline.
  const Vector3 n = Vector3::Cross(b - a, c - a);
  if (Vector3::Dot(n, facing) >= 0.0f) {
    m.Quad(a, b, c, d, col);
  } else {
    m.Quad(d, c, b, a, col);
  }
}

GroundBuilder::GroundBuilder(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout)
    : map_(map), style_(style), terrain_(terrain), layout_(layout) {
  // Hills and water need the finer grid to keep their shape; flat dry maps get by with a quarter
  // of the cells.
  cell_ = (map.hills > 0.0f || terrain.hasWater()) ? 8.0f : 16.0f;
}

float GroundBuilder::OpenGround(float x, float z) const {
  const float hills = terrain_.Hills(x, z);
  const RoadNear near = layout_.Nearest(x, z, kBlend);
  float base = hills;
  if (near.distance < 0.0f) {
    // A negative distance means under a street: the ground stays at least kUnderRoad below it, or
    // lower where the hills already are.
    base = std::min(hills, near.height - kUnderRoad);
  } else if (near.distance < kBlend) {
    // With hills at 4 and a street height of 1, the ground is 0.9 at distance 0, 2.45 at distance
    // 8 and 4 at distance 16.
    base = hills + (near.height - 0.1f - hills) * (1.0f - Smooth(near.distance / kBlend));
  }
  // Water is taken off last, so the bed also drops beneath a street, whose own surface does not
  // come from here.
  return base - terrain_.WaterDepth(x, z);
}

MeshData GroundBuilder::Build() const {
  MeshData m;
  AddGrid(m);
  for (const RoadGeo& r : layout_.roads) AddRoad(m, r);
  for (const CrossingGeo& c : layout_.crossings) AddCrossing(m, c);
  return m;
}

void GroundBuilder::AddGrid(MeshData& m) const {
  // Rounding up, with the clamp to x1 and z1 below, makes the grid end exactly on the border. A
  // width of 100 with 16-unit cells gives 7 columns, the last one 4 wide.
  const int nx = static_cast<int>(std::ceil((terrain_.x1 - terrain_.x0) / cell_));
  const int nz = static_cast<int>(std::ceil((terrain_.z1 - terrain_.z0) / cell_));
  const uint32_t first = static_cast<uint32_t>(m.vertexCount());
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const float x = std::min(terrain_.x1, terrain_.x0 + static_cast<float>(i) * cell_);
      const float z = std::min(terrain_.z1, terrain_.z0 + static_cast<float>(j) * cell_);
      const float y = OpenGround(x, z);
      const float n = Hash(i, j);
      const float water = terrain_.WaterDepth(x, z);
      Color c = style_.pavedBlocks ? Shade(style_.yard, 0.94f + 0.12f * n) : Mix(style_.grass, style_.grassAlt, n);
      // Grass comes back beyond the paved city, at the edges of the ground.
      const float edge = std::min({x - terrain_.x0, terrain_.x1 - x, z - terrain_.z0, terrain_.z1 - z});
      if (style_.pavedBlocks && edge < 50.0f) c = Mix(style_.grass, style_.grassAlt, n);
      // Water colours come last and so override both grass and yard.
      if (water > 2.0f) c = kBed;
      else if (water > 0.2f) c = kSand;
      m.Vertex({x, y, z}, c);
    }
  }
  const uint32_t row = static_cast<uint32_t>(nx + 1);
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      const uint32_t b = a + row, c = b + 1, d = a + 1;  // (i,j) (i,j+1) (i+1,j+1) (i+1,j)
      // The diagonal alternates like a chessboard, so slopes show no common grain. Both splits
      // keep the same winding, with normals upwards; a changed corner order would turn triangles
      // over.
      if ((i + j) % 2 == 0) {
        m.Triangle(a, b, c);
        m.Triangle(a, c, d);
      } else {
        m.Triangle(a, b, d);
        m.Triangle(b, c, d);
      }
    }
  }
}

// Needs left and right to hold as many points as center. Fewer than two points give no faces.
void GroundBuilder::AddRoad(MeshData& m, const RoadGeo& road) const {
  const size_t n = road.center.size();
  // Road surface: one strip, flat across.
  const Color asphalt = Asphalt();
  const uint32_t first = static_cast<uint32_t>(m.vertexCount());
  for (size_t k = 0; k < n; ++k) {
    m.Vertex(road.left[k], asphalt);
    m.Vertex(road.right[k], asphalt);
  }
  for (size_t k = 0; k + 1 < n; ++k) {
    // Vertices lie in pairs, left then right, so point k owns first + 2k and first + 2k + 1.
    const uint32_t l0 = first + 2 * static_cast<uint32_t>(k), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    m.Triangle(l0, l1, r1);
    m.Triangle(l0, r1, r0);
  }
  // Pavements on both sides: kerb face, walking surface, side wall.
  const Color paving = Paving();
  for (int side : {-1, 1}) {
    const std::vector<Vector3>& edge = side > 0 ? road.right : road.left;
    for (size_t k = 0; k + 1 < n; ++k) {
      // The outward direction is taken at each point, not per segment, so neighbouring pavement
      // pieces share their outer corners and leave no gap in a bend.
      const Vector3 out0 = (edge[k] - road.center[k]).normalized();
      const Vector3 out1 = (edge[k + 1] - road.center[k + 1]).normalized();
      const Vector3 up{0, RoadLayout::kCurb, 0}, down{0, -kSkirt, 0};
      const Vector3 e0 = edge[k], e1 = edge[k + 1];
      const Vector3 o0 = e0 + out0 * RoadLayout::kPavement, o1 = e1 + out1 * RoadLayout::kPavement;
      QuadFacing(m, e0, e1, e1 + up, e0 + up, -out0, kCurb);
      QuadFacing(m, e0 + up, e1 + up, o1 + up, o0 + up, Vector3::up(), paving);
      QuadFacing(m, o0 + up, o1 + up, o1 + down, o0 + down, out0, kWall);
    }
  }
}

// A raised box without a floor. It needs x0 < x1 and z0 < z1, because the wall directions are
// fixed and swapped limits would make the walls face inwards.
void GroundBuilder::AddPaving(MeshData& m, float x0, float z0, float x1, float z1, float y) const {
  const float top = y + RoadLayout::kCurb, bottom = y - kSkirt;
  const Color paving = Paving();
  QuadFacing(m, {x0, top, z0}, {x0, top, z1}, {x1, top, z1}, {x1, top, z0}, Vector3::up(), paving);
  QuadFacing(m, {x0, bottom, z0}, {x0, top, z0}, {x1, top, z0}, {x1, bottom, z0}, Vector3::back(), kWall);
  QuadFacing(m, {x0, bottom, z1}, {x0, top, z1}, {x1, top, z1}, {x1, bottom, z1}, Vector3::forward(), kWall);
  QuadFacing(m, {x0, bottom, z0}, {x0, top, z0}, {x0, top, z1}, {x0, bottom, z1}, Vector3::left(), kWall);
  QuadFacing(m, {x1, bottom, z0}, {x1, top, z0}, {x1, top, z1}, {x1, bottom, z1}, Vector3::right(), kWall);
}

void GroundBuilder::AddCrossing(MeshData& m, const CrossingGeo& c) const {
  const float x = c.center.x, z = c.center.z, y = c.center.y, hx = c.halfX, hz = c.halfZ;
  const float p = RoadLayout::kPavement;
  QuadFacing(m, {x - hx, y, z - hz}, {x - hx, y, z + hz}, {x + hx, y, z + hz}, {x + hx, y, z - hz}, Vector3::up(), kPad);
  // Pavement corners, and a closed kerb where a side has no street.
  for (int sx : {-1, 1}) {
    for (int sz : {-1, 1}) {
      const float ax = x + static_cast<float>(sx) * hx, bx = ax + static_cast<float>(sx) * p;
      const float az = z + static_cast<float>(sz) * hz, bz = az + static_cast<float>(sz) * p;
      // On the negative sides the outer corner has the smaller coordinate, so the pairs are sorted
      // before AddPaving gets them.
      AddPaving(m, std::min(ax, bx), std::min(az, bz), std::max(ax, bx), std::max(az, bz), y);
    }
  }
  // A negative roadAt entry means no street on that side, and a strip fills the gap between the
  // two corner pieces. Streets bring their own pavements.
  if (c.roadAt[kEast] < 0) AddPaving(m, x + hx, z - hz, x + hx + p, z + hz, y);
  if (c.roadAt[kWest] < 0) AddPaving(m, x - hx - p, z - hz, x - hx, z + hz, y);
  if (c.roadAt[kNorth] < 0) AddPaving(m, x - hx, z + hz, x + hx, z + hz + p, y);
  if (c.roadAt[kSouth] < 0) AddPaving(m, x - hx, z - hz - p, x + hx, z - hz, y);
}

}  // namespace fr::mapgen
