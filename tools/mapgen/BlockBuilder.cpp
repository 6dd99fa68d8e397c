/*
 * Fills the ground between the streets of a generated city with buildings, parks and yards,
 * written as meshes into the city's chunks. Build works out one rectangle per grid cell and passes
 * it to Block, which sets lots along the sides facing a street and then fills the middle. Fits
 * tests a footprint against the terrain rim, roads, water and the shared list placed_, so whatever
 * is placed first keeps its room. The layout follows from one random stream seeded by the map:
 * adding, dropping or reordering a draw shifts everything drawn after it.
 */
#include "BlockBuilder.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"
#include "StreetDressing.h"

namespace fr::mapgen {

using namespace palette;

namespace {
constexpr float kSetback = 1.5f;  // between the pavement and the building line

// Factors above 1 brighten, and the cap keeps a channel from passing 1: 0.98 x 1.05 would be
// 1.029. Alpha is left as it is.
Color Shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

// Building picks from this list with a fixed bound of 5, which must be changed together with the
// number of entries.
const Color kAwnings[] = {{0.85f, 0.25f, 0.22f}, {0.20f, 0.55f, 0.75f}, {0.95f, 0.70f, 0.15f},
                          {0.25f, 0.65f, 0.40f}, {0.90f, 0.90f, 0.88f}};
const Color kContainers[] = {{0.80f, 0.22f, 0.18f}, {0.16f, 0.42f, 0.72f}, {0.92f, 0.62f, 0.12f},
                             {0.22f, 0.58f, 0.36f}, {0.55f, 0.30f, 0.62f}, {0.85f, 0.85f, 0.82f}};
}  // namespace

BlockBuilder::BlockBuilder(const MapDesc& map, const MapStyle& style, const Terrain& terrain, const RoadLayout& layout,
                           const GroundBuilder& ground)
    : map_(map), style_(style), terrain_(terrain), layout_(layout), ground_(ground) {}

// Crossings form a grid of cols by rows, so there are cols + 1 by rows + 1 cells, the outermost
// reaching from the last street to 8 short of the terrain edge. placed_ and buildings_ are not
// reset here, so a second call would build around the results of the first.
void BlockBuilder::Build(CityChunks& chunks) {
  Rng rng = Rng::Stream(map_.seed, "blocks");
  // Half widths of the streets of each column and row.
  std::vector<float> colHalf(static_cast<size_t>(map_.cols), 0.0f), rowHalf(static_cast<size_t>(map_.rows), 0.0f);
  // A street takes the half width of its widest crossing, so that blocks keep clear of it along
  // the whole column or row.
  for (const CrossingGeo& c : layout_.crossings) {
    colHalf[static_cast<size_t>(c.grid.i)] = std::max(colHalf[static_cast<size_t>(c.grid.i)], c.halfX);
    rowHalf[static_cast<size_t>(c.grid.j)] = std::max(rowHalf[static_cast<size_t>(c.grid.j)], c.halfZ);
  }
  const float street = RoadLayout::kPavement + kSetback;
  for (int b = 0; b <= map_.rows; ++b) {
    for (int a = 0; a <= map_.cols; ++a) {
      Rect area;
      // Cell a lies between street columns a - 1 and a. With a spacing of 100 and half widths of
      // 6, cell 1 runs from 6 + street to 94 - street.
      area.x0 = a >= 1 ? static_cast<float>(a - 1) * map_.spacing + colHalf[static_cast<size_t>(a - 1)] + street : terrain_.x0 + 8.0f;
      area.x1 = a < map_.cols ? static_cast<float>(a) * map_.spacing - colHalf[static_cast<size_t>(a)] - street : terrain_.x1 - 8.0f;
      area.z0 = b >= 1 ? static_cast<float>(b - 1) * map_.spacing + rowHalf[static_cast<size_t>(b - 1)] + street : terrain_.z0 + 8.0f;
      area.z1 = b < map_.rows ? static_cast<float>(b) * map_.spacing - rowHalf[static_cast<size_t>(b)] - street : terrain_.z1 - 8.0f;
      // This also catches sides that came out negative where streets leave no room. No random
      // number has been drawn for the cell yet, so skipping it does not disturb the others.
      if (area.w() < 12.0f || area.d() < 12.0f) continue;
      // Sides that face a street: south, north, west, east.
      const bool frontage[4] = {b >= 1, b < map_.rows, a >= 1, a < map_.cols};
      Block(chunks, area, frontage, rng);
    }
  }
}

// Weighted choice: with weights 3 and 1 a draw of 3.2 fails the first test, drops to 0.2 and takes
// the second kind. The mix must hold at least one entry.
BuildingKind BlockBuilder::PickKind(Rng& rng) const {
  float total = 0.0f;
  for (const auto& [k, w] : style_.mix) total += w;
  float x = rng.Range(0.0f, total);
  for (const auto& [k, w] : style_.mix) {
    if (x < w) return k;
    x -= w;
  }
  // Reached when rounding in the subtractions, or a draw equal to the total, leaves x not below
  // the last weight.
  return style_.mix.back().first;
}

// Tests a footprint without recording it; a caller that wants the space kept must add it to
// placed_ itself. The cheap checks come first, and the road and water samples last.
bool BlockBuilder::Fits(const Rect& r) const {
  if (r.x0 < terrain_.x0 + 4.0f || r.z0 < terrain_.z0 + 4.0f || r.x1 > terrain_.x1 - 4.0f || r.z1 > terrain_.z1 - 4.0f) {
    return false;
  }
  for (const Rect& o : placed_) {
    if (r.Overlaps(o, 1.5f)) return false;
  }
  // Samples lie about 4 apart: a side of 22 is cut into 5 steps of 4.4. Short sides still get both
  // ends.
  const int nx = std::max(1, static_cast<int>(r.w() / 4.0f)), nz = std::max(1, static_cast<int>(r.d() / 4.0f));
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= nz; ++j) {
      if (i != 0 && i != nx && j != 0 && j != nz && (i + j) % 3 != 0) continue;  // the rim, and a few inside
      const float x = r.x0 + r.w() * static_cast<float>(i) / static_cast<float>(nx);
      const float z = r.z0 + r.d() * static_cast<float>(j) / static_cast<float>(nz);
      if (!layout_.Clear(x, z, 0.8f) || terrain_.WaterDepth(x, z) > 0.05f) return false;
    }
  }
  return true;
}

// Looks at nine points: corners, middles of the sides and the centre. Ground between them is not
// seen, which is one reason Building sinks its walls further than this value.
float BlockBuilder::GroundMin(const Rect& r) const {
  float g = 1e9f;
  for (float u : {0.0f, 0.5f, 1.0f})
    for (float v : {0.0f, 0.5f, 1.0f}) g = std::min(g, ground_.OpenGround(r.x0 + r.w() * u, r.z0 + r.d() * v));
  return g;
}

float BlockBuilder::GroundMax(const Rect& r) const {
  float g = -1e9f;
  for (float u : {0.0f, 0.5f, 1.0f})
    for (float v : {0.0f, 0.5f, 1.0f}) g = std::max(g, ground_.OpenGround(r.x0 + r.w() * u, r.z0 + r.d() * v));
  return g;
}

// Draws lots for one cell and then decides what goes in the middle. South and north come first and
// so get the corners; lots on the west and east sides that would run into them are refused by
// Fits.
void BlockBuilder::Block(CityChunks& chunks, const Rect& area, const bool frontage[4], Rng& rng) {
  // Lots along each street side, the building's front on the building line.
  float deepest[4] = {0, 0, 0, 0};
  for (int side = 0; side < 4; ++side) {
    if (!frontage[side]) continue;
    const bool alongX = side < 2;
    const float from = alongX ? area.x0 : area.z0, to = alongX ? area.x1 : area.z1;
    for (float t = from + rng.Range(0.0f, 4.0f); t < to - 6.0f;) {
      const BuildingKind kind = PickKind(rng);
      // These starting values are the sizes of a mid-rise block, which is why its case below
      // changes nothing.
      float wMin = 10, wMax = 22, dMin = 10, dMax = 18;
      switch (kind) {
        case BuildingKind::Tower: wMin = 14, wMax = 26, dMin = 14, dMax = 24; break;
        case BuildingKind::House: wMin = 8, wMax = 12, dMin = 7, dMax = 10; break;
        case BuildingKind::Warehouse: wMin = 18, wMax = 30, dMin = 14, dMax = 22; break;
        case BuildingKind::Factory: wMin = 18, wMax = 28, dMin = 16, dMax = 24; break;
        case BuildingKind::MidRise: break;
      }
      const float w = std::min(rng.Range(wMin, wMax), to - t);
      // At most 45% of the cell's depth, so opposite rows cannot meet: a depth of 40 allows 18 on
      // each side and leaves 4 between.
      const float limit = (alongX ? area.d() : area.w()) * 0.45f;
      const float d = std::min(rng.Range(dMin, dMax), limit);
      const float gap = rng.Range(1.0f, kind == BuildingKind::House ? 5.0f : 3.0f);
      // Ends this side. A tower, with a minimum of 14, is given up when under 9.8 is left; a depth
      // below 6 means the cell is shallower than about 13.3, where no lot would fit.
      if (w < wMin * 0.7f || d < 6.0f) break;
      Rect r;
      Vector3 front;
      if (side == 0) r = {t, area.z0, t + w, area.z0 + d}, front = Vector3::back();
      else if (side == 1) r = {t, area.z1 - d, t + w, area.z1}, front = Vector3::forward();
      else if (side == 2) r = {area.x0, t, area.x0 + d, t + w}, front = Vector3::left();
      else r = {area.x1 - d, t, area.x1, t + w}, front = Vector3::right();
      // A lot that is skipped or refused still moves t on, leaving a hole in the row. Fits draws
      // no random numbers, so its answer alone does not shift the stream.
      if (rng.Chance(style_.buildingDensity) && Fits(r)) {
        // The building draws its details from a stream of its own.
        Rng own(rng.Next());
        placed_.push_back(r);
        Building(chunks, r, front, kind, own);
        deepest[side] = std::max(deepest[side], d);
      }
      t += w + gap;
    }
  }
  // The inner yard: a park, a yard, or one more large building.
  Rect inner = area;
  // Steps in behind the deepest building of each street side, or 12 if that is more, plus 3: a
  // deepest lot of 18 moves the edge by 21. Sides without a street keep the cell's edge.
  inner.z0 += frontage[0] ? std::max(deepest[0], 12.0f) + 3.0f : 0.0f;
  inner.z1 -= frontage[1] ? std::max(deepest[1], 12.0f) + 3.0f : 0.0f;
  inner.x0 += frontage[2] ? std::max(deepest[2], 12.0f) + 3.0f : 0.0f;
  inner.x1 -= frontage[3] ? std::max(deepest[3], 12.0f) + 3.0f : 0.0f;
  if (inner.w() < 14.0f || inner.d() < 14.0f) return;
  const float roll = rng.Uniform();
  const bool outer = !frontage[0] || !frontage[1] || !frontage[2] || !frontage[3];
  // With a parkChance of 0.3, rolls below 0.3 give a park, those below 0.65 a yard, and the rest a
  // building. Cells at the edge of the map become parks whatever the roll.
  if (roll < style_.parkChance || outer) {
    Park(chunks, inner, rng);
  } else if (roll < style_.parkChance + 0.35f) {
    Yard(chunks, inner, rng);
  } else {
    Rect r{inner.x0 + 3.0f, inner.z0 + 3.0f, inner.x1 - 3.0f, inner.z1 - 3.0f};
    // Capped at 34 by 30, measured from the low corner, so in a large yard the building stands to
    // one side.
    r.x1 = std::min(r.x1, r.x0 + 34.0f);
    r.z1 = std::min(r.z1, r.z0 + 30.0f);
    if (Fits(r)) {
      placed_.push_back(r);
      Rng own(rng.Next());
      Building(chunks, r, Vector3::back(), PickKind(rng), own);
    } else {
      Park(chunks, inner, rng);
    }
  }
}

// Four sides without top or bottom. window is the length covered by one repeat of the facade
// texture: a wall of 21 with window 7 shows 3 repeats. Seen from outside, the corners run in the
// same sense on each side; reversing one would turn that wall inside out.
void BlockBuilder::Walls(MeshData& m, const Rect& r, float y0, float y1, const Color& tint, float window) const {
  const float h = (y1 - y0) / window;
  auto wall = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float len) {
    m.QuadUv(a, b, c, d, tint, {0.0f, 0.0f}, {len / window, h});
  };
  wall({r.x0, y0, r.z0}, {r.x0, y1, r.z0}, {r.x1, y1, r.z0}, {r.x1, y0, r.z0}, r.w());
  wall({r.x1, y0, r.z1}, {r.x1, y1, r.z1}, {r.x0, y1, r.z1}, {r.x0, y0, r.z1}, r.w());
  wall({r.x0, y0, r.z1}, {r.x0, y1, r.z1}, {r.x0, y1, r.z0}, {r.x0, y0, r.z0}, r.d());
  wall({r.x1, y0, r.z0}, {r.x1, y1, r.z0}, {r.x1, y1, r.z1}, {r.x1, y0, r.z1}, r.d());
}

void BlockBuilder::FlatRoof(MeshData& m, const Rect& r, float y, const Color& roof, Rng& rng, bool details) const {
  m.Quad({r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}, roof);
  const Color rim = Shade(roof, 0.8f);
  const float cx = (r.x0 + r.x1) * 0.5f, cz = (r.z0 + r.z1) * 0.5f;
  const Place at{{0, 0, 0}, 0.0f};
  m.Box(at, {cx, y, r.z0 + 0.2f}, {r.w(), 0.8f, 0.4f}, rim);
  m.Box(at, {cx, y, r.z1 - 0.2f}, {r.w(), 0.8f, 0.4f}, rim);
  // Shortened by 0.8, the two end strips of 0.4, so that the rims meet at the corners without
  // overlapping.
  m.Box(at, {r.x0 + 0.2f, y, cz}, {0.4f, 0.8f, r.d() - 0.8f}, rim);
  m.Box(at, {r.x1 - 0.2f, y, cz}, {0.4f, 0.8f, r.d() - 0.8f}, rim);
  if (!details) return;
  const int units = rng.Int(1, 4);
  for (int k = 0; k < units; ++k) {
    const float x = rng.Range(r.x0 + 2.5f, r.x1 - 2.5f), z = rng.Range(r.z0 + 2.5f, r.z1 - 2.5f);
    m.Box(at, {x, y, z}, {rng.Range(1.5f, 3.5f), rng.Range(1.0f, 2.2f), rng.Range(1.5f, 3.0f)}, {0.72f, 0.72f, 0.74f});
  }
  // The chance is tested before the size, so the draw is used up on small roofs too.
  if (rng.Chance(0.35f) && r.w() > 8.0f && r.d() > 8.0f) {
    const float x = r.x0 + 3.0f, z = r.z1 - 3.0f;
    m.Cylinder(at, {x, y + 2.0f, z}, 1.4f, 1.4f, 2.4f, 8, {0.55f, 0.42f, 0.32f}, true);
    for (float dx : {-0.9f, 0.9f}) m.Box(at, {x + dx, y, z}, {0.2f, 2.0f, 0.2f}, kPole);
  }
}

// Turns a footprint into walls and a roof by kind. Walls start 0.8 below the lowest ground and
// heights count from the highest: on ground from 2 to 5 they begin at 1.2 and a height of 7 ends
// at 12. This hides gaps on slopes and keeps the front usable.
void BlockBuilder::Building(CityChunks& chunks, const Rect& r, const Vector3& front, BuildingKind kind, Rng& rng) {
  ++buildings_;
  const float cx = (r.x0 + r.x1) * 0.5f, cz = (r.z0 + r.z1) * 0.5f;
  MeshData& plain = chunks.Plain(cx, cz);
  MeshData& walls = chunks.Facade(cx, cz);
  const float y0 = GroundMin(r) - 0.8f, top = GroundMax(r);
  // The index stays in range only because Int leaves out its upper bound, and the style must
  // supply at least one wall and one roof colour.
  const Color tint = style_.wallColors[static_cast<size_t>(rng.Int(0, static_cast<int>(style_.wallColors.size())))];
  const Color roof = style_.roofColors[static_cast<size_t>(rng.Int(0, static_cast<int>(style_.roofColors.size())))];
  const Place at{{0, 0, 0}, 0.0f};
  const float area = r.w() * r.d();
  // Gives the middle of the front wall, moved outward by inset. front is zero along the other
  // axis, so that coordinate stays at the centre.
  auto frontPoint = [&](float inset) {
    return Vector3{cx + front.x * (r.w() * 0.5f + inset), 0.0f, cz + front.z * (r.d() * 0.5f + inset)};
  };
  const bool frontAlongX = std::fabs(front.z) > 0.5f;
  const float frontLen = frontAlongX ? r.w() : r.d();

  // Any footprint under 110 in area is built as a house, whatever kind was drawn; 10 by 10 is
  // already too small for a tower.
  if (kind == BuildingKind::House || area < 110.0f) {
    const float wallTop = top + rng.Range(5.8f, 7.2f);
    Walls(walls, r, y0, wallTop, tint, 5.5f);
    // The ridge follows the longer side. For a footprint 12 wide and 8 deep the roof is turned by
    // 90 degrees, so its width and length are swapped to 8 and 12.
    const bool ridgeAlongZ = r.d() >= r.w();
    const Place roofAt{{cx, 0, cz}, ridgeAlongZ ? 0.0f : 90.0f};
    const float rw = ridgeAlongZ ? r.w() : r.d(), rd = ridgeAlongZ ? r.d() : r.w();
    plain.GableRoof(roofAt, {0, wallTop, 0}, rw, rd, rng.Range(2.4f, 3.6f), roof, Shade(tint, 0.9f));
    if (rng.Chance(0.5f)) plain.Box(at, {r.x0 + 2.0f, wallTop, r.z0 + 2.0f}, {0.9f, 3.2f, 0.9f}, {0.55f, 0.32f, 0.26f});
    const Vector3 door = frontPoint(0.05f);
    // The angle is converted from radians to degrees: a front toward +x gives 90, one toward -z
    // gives 180.
    plain.Box({door, std::atan2(front.x, front.z) * 57.2957795f}, {0, top - 0.2f, 0}, {1.4f, 2.6f, 0.2f}, {0.42f, 0.26f, 0.16f});
    return;
  }
  if (kind == BuildingKind::Warehouse || kind == BuildingKind::Factory) {
    const float h = rng.Range(std::max(7.0f, style_.minHeight), std::min(14.0f, std::max(8.0f, style_.maxHeight)));
    const float wallTop = top + h;
    Walls(walls, r, y0, wallTop, tint, 9.0f);
    if (kind == BuildingKind::Warehouse) {
      const bool ridgeAlongZ = r.d() >= r.w();
      const Place roofAt{{cx, 0, cz}, ridgeAlongZ ? 0.0f : 90.0f};
      plain.GableRoof(roofAt, {0, wallTop, 0}, ridgeAlongZ ? r.w() : r.d(), ridgeAlongZ ? r.d() : r.w(), 2.6f, roof,
                      Shade(tint, 0.85f));
    } else {
      // Saw-tooth roof: a row of steep gables across the hall, and a chimney.
      const int teeth = std::max(2, static_cast<int>(r.w() / 7.0f));
      const float tw = r.w() / static_cast<float>(teeth);
      for (int k = 0; k < teeth; ++k) {
        const float tx = r.x0 + tw * (static_cast<float>(k) + 0.5f);
        plain.GableRoof({{tx, 0, cz}, 0.0f}, {0, wallTop, 0}, tw - 0.8f, r.d() - 0.8f, 2.8f, roof, Shade(tint, 0.85f));
      }
      const float sx = r.x1 - 2.5f, sz = r.z1 - 2.5f;
      plain.Cylinder(at, {sx, wallTop - 1.0f, sz}, 1.3f, 1.0f, rng.Range(14.0f, 24.0f), 8, {0.66f, 0.30f, 0.24f}, true);
    }
    // A loading door on the street side.
    const Vector3 door = frontPoint(0.05f);
    plain.Box({door, std::atan2(front.x, front.z) * 57.2957795f}, {0, top - 0.2f, 0},
              {std::min(8.0f, frontLen * 0.4f), 5.0f, 0.25f}, {0.30f, 0.32f, 0.34f});
    return;
  }
  // Mid-rise blocks and towers: flat roofs; towers may step back.
  const bool tower = kind == BuildingKind::Tower && r.w() >= 12.0f && r.d() >= 12.0f;
  const float lo = tower ? std::max(style_.minHeight, 24.0f) : style_.minHeight;
  const float hi = tower ? style_.maxHeight : std::min(style_.maxHeight, 26.0f);
  // Cut down to whole storeys of 3.5, plus 0.6: a draw of 30 gives 8 storeys and 28.6. The inner
  // max keeps the range from being empty when a style's maximum lies below lo.
  const float h = std::floor(rng.Range(lo, std::max(lo + 1.0f, hi)) / 3.5f) * 3.5f + 0.6f;
  float wallTop = top + h;
  if (tower && h > 34.0f && rng.Chance(0.6f)) {
    // The step comes at about 55% of the height, again on a whole storey: 42.6 gives 6 storeys and
    // 21.6.
    const float mid = top + std::floor(h * 0.55f / 3.5f) * 3.5f + 0.6f;
    Walls(walls, r, y0, mid, tint, 7.0f);
    // The lower roof stays bare because the upper part stands on it; its units would end up inside
    // those walls.
    FlatRoof(plain, r, mid, roof, rng, false);
    const float in = rng.Range(2.0f, 4.0f);
    const Rect upper{r.x0 + in, r.z0 + in, r.x1 - in, r.z1 - in};
    Walls(walls, upper, mid, wallTop, Shade(tint, 1.05f), 7.0f);
    FlatRoof(plain, upper, wallTop, roof, rng, true);
  } else {
    Walls(walls, r, y0, wallTop, tint, 7.0f);
    FlatRoof(plain, r, wallTop, roof, rng, true);
  }
  if (tower && h > 45.0f) {
    plain.Box(at, {cx, wallTop, cz}, {0.4f, rng.Range(6.0f, 12.0f), 0.4f}, {0.75f, 0.75f, 0.78f});
  }
  if (!tower && rng.Chance(0.6f)) {
    // Shop awning over the ground floor.
    const Vector3 p = frontPoint(0.8f);
    // The awning is 1.6 deep and centred 0.8 in front of the wall, so its back edge just touches
    // the facade.
    plain.Box({p, std::atan2(front.x, front.z) * 57.2957795f}, {0, top + 3.2f, 0}, {frontLen * 0.8f, 0.35f, 1.6f},
              kAwnings[rng.Int(0, 5)]);
  }
}

void BlockBuilder::Park(CityChunks& chunks, const Rect& r, Rng& rng) {
  const Color leaves[] = {kLeaf1, kLeaf2, kLeaf3, kPine};
  // One attempt per 170 square units: 40 by 34 gives 8. A refused spot is not tried again, so
  // parks near water or roads come out thinner.
  const int count = static_cast<int>(r.w() * r.d() / 170.0f);
  for (int k = 0; k < count; ++k) {
    const float x = rng.Range(r.x0 + 2.0f, r.x1 - 2.0f), z = rng.Range(r.z0 + 2.0f, r.z1 - 2.0f);
    const Rect spot{x - 1.5f, z - 1.5f, x + 1.5f, z + 1.5f};
    if (!Fits(spot)) continue;
    const Vector3 base{x, ground_.OpenGround(x, z), z};
    const int kind = style_.id == "hills" || style_.id == "industrial" ? rng.Int(0, 3) : rng.Int(0, 3) == 1 ? 0 : 2;
    StreetDressing::Tree(chunks.Plain(x, z), base, rng.Range(0.8f, 1.35f), kind, rng.Pick(leaves));
  }
  // A fountain in the larger parks of the town styles.
  const float cx = (r.x0 + r.x1) * 0.5f, cz = (r.z0 + r.z1) * 0.5f;
  if (r.w() > 40.0f && r.d() > 40.0f && style_.id != "industrial" && Fits({cx - 5, cz - 5, cx + 5, cz + 5})) {
    placed_.push_back({cx - 5, cz - 5, cx + 5, cz + 5});
    MeshData& m = chunks.Plain(cx, cz);
    const float g = ground_.OpenGround(cx, cz);
    const Place at{{cx, 0, cz}, 0.0f};
    // The basin's rim ends at g + 0.6 and the water surface at g + 0.45, so the rim stands a
    // little above it.
    m.Cylinder(at, {0, g - 0.3f, 0}, 4.5f, 4.5f, 0.9f, 12, kStone, false);
    m.Cylinder(at, {0, g + 0.4f, 0}, 4.0f, 4.0f, 0.05f, 12, {0.35f, 0.62f, 0.82f}, true);
    m.Cylinder(at, {0, g + 0.4f, 0}, 0.6f, 0.4f, 2.6f, 6, kStone, true);
  }
}

void BlockBuilder::Yard(CityChunks& chunks, const Rect& r, Rng& rng) {
  const Place at{{0, 0, 0}, 0.0f};
  if (style_.id == "harbour" || style_.id == "industrial") {
    // Container stacks in rows.
    for (float x = r.x0 + 4.0f; x < r.x1 - 4.0f; x += 8.0f) {
      for (float z = r.z0 + 4.0f; z < r.z1 - 4.0f; z += 4.0f) {
        if (!rng.Chance(0.55f)) continue;
        const Rect spot{x - 3.2f, z - 1.5f, x + 3.2f, z + 1.5f};
        if (!Fits(spot)) continue;
        // Recorded so that later footprints keep off the stack.
        placed_.push_back(spot);
        const float g = ground_.OpenGround(x, z);
        const int stack = rng.Int(1, 4);
        for (int s = 0; s < stack; ++s) {
          chunks.Plain(x, z).Box(at, {x, g + 2.6f * static_cast<float>(s), z}, {6.0f, 2.6f, 2.5f}, rng.Pick(kContainers));
        }
      }
    }
    return;
  }
  // These styles have no car park, so their yards become parks.
  if (style_.id == "hills" || style_.id == "school") return Park(chunks, r, rng);
  // A car park: parked cars as simple shapes.
  for (float x = r.x0 + 3.0f; x < r.x1 - 3.0f; x += 3.2f) {
    for (float z = r.z0 + 4.0f; z < r.z1 - 4.0f; z += 9.0f) {
      if (!rng.Chance(0.5f)) continue;
      const Rect spot{x - 1.0f, z - 2.2f, x + 1.0f, z + 2.2f};
      // Cars are not added to placed_. The grid itself keeps them apart, with steps of 3.2 and 9
      // for bodies of 1.8 by 4.2.
      if (!Fits(spot)) continue;
      const float g = ground_.OpenGround(x, z);
      MeshData& m = chunks.Plain(x, z);
      const Color body = rng.Pick(kContainers);
      m.Box(at, {x, g + 0.3f, z}, {1.8f, 0.8f, 4.2f}, body);
      // The cabin starts at 1.1, exactly where the body ends (0.3 + 0.8).
      m.Box(at, {x, g + 1.1f, z - 0.2f}, {1.6f, 0.6f, 2.2f}, kGlass);
    }
  }
}

}  // namespace fr::mapgen
