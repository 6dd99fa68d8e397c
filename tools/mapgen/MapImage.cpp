/*
 * Draws a finished map as a picture seen from above and returns it as PNG bytes. DrawMap sizes a
 * Canvas from the terrain's bounds and passes the ground, the plain city chunks and then the water
 * to Raster, which resolves overlaps with a height kept for each pixel. The lines, bars, discs and
 * numbers follow and ignore that height, so they show on top of the scenery, and later ones cover
 * earlier ones. MapGenerator::Generate must have run before, since it fills the ground and the
 * chunks read here.
 */
#include "MapImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MapGenerator.h"
#include "TextureGen.h"

namespace fr::mapgen {

namespace {
// Pixel (0, 0) is the corner at the smallest x and the largest z, and a world unit is one pixel,
// so radii and widths serve in both measures.
struct Canvas {
  int w, h;
  float x0, z1;
  // Height of the topmost opaque surface drawn at each pixel. It starts at minus infinity so that
  // the first surface wins whatever its height.
  std::vector<float> depth;
  // Three floats a pixel, row by row from the top.
  std::vector<float> rgb;
  Canvas(int w_, int h_, float x0_, float z1_)
      : w(w_), h(h_), x0(x0_), z1(z1_), depth(static_cast<size_t>(w_ * h_), -std::numeric_limits<float>::infinity()),
        rgb(static_cast<size_t>(w_ * h_) * 3, 0.0f) {}
  float Px(float x) const { return x - x0; }
  // Rows grow downward while z grows north, hence the flip: with z1 = 200, a point at z = 150
  // lands on row 50.
  float Py(float z) const { return z1 - z; }
  // Pixels outside the canvas are dropped here, so the shapes below need no clipping of their own.
  // Alpha is the share of the new colour: 0.8 keeps a fifth of what was there.
  void Put(int x, int y, const Color& c, float alpha = 1.0f) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
    p[0] += (c.r - p[0]) * alpha;
    p[1] += (c.g - p[1]) * alpha;
    p[2] += (c.b - p[2]) * alpha;
  }
  // Tests pixel centres against the radius and paints the outer 1.2 pixels near black, which sets
  // the disc off from the ground. The extra pixel around the box makes up for the casts cutting
  // off fractions.
  void Disc(float wx, float wz, float r, const Color& c) {
    const float cx = Px(wx), cy = Py(wz);
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d <= r) Put(x, y, d > r - 1.2f ? Color{0.05f, 0.05f, 0.05f} : c);
      }
  }
  // Stamps a small round brush twice per pixel of length. Width is the brush's radius: 1.0 gives a
  // plus of five pixels, 0.6 a single pixel.
  void Line(float ax, float az, float bx, float bz, const Color& c, float width, bool dotted = false) {
    const float x0p = Px(ax), y0p = Py(az), x1p = Px(bx), y1p = Py(bz);
    // A length of at least 1 gives at least two steps, so t never divides by zero when both ends
    // coincide.
    const float len = std::max(1.0f, std::hypot(x1p - x0p, y1p - y0p));
    const int steps = static_cast<int>(len * 2.0f);
    for (int s = 0; s <= steps; ++s) {
      // Four steps drawn, four skipped: dashes and gaps of about two pixels each.
      if (dotted && (s / 4) % 2 == 1) continue;
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      const float x = x0p + (x1p - x0p) * t, y = y0p + (y1p - y0p) * t;
      for (int dy = -static_cast<int>(width); dy <= static_cast<int>(width); ++dy)
        for (int dx = -static_cast<int>(width); dx <= static_cast<int>(width); ++dx)
          if (static_cast<float>(dx * dx + dy * dy) <= width * width) Put(static_cast<int>(x) + dx, static_cast<int>(y) + dy, c);
    }
  }
};

// Digits of a 3 x 5 pixel font, rows top to bottom, 3 bits each.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Writes n centred on a world point. n must not be negative, since each character serves as a row
// index into kDigits.
void Number(Canvas& c, float wx, float wz, int n, const Color& ink, int scale) {
  const std::string s = std::to_string(n);
  // Three columns of dots and one blank column per digit. At scale 2 a digit takes 8 pixels, so
  // "12" starts 8 pixels left of the centre.
  const int cw = 4 * scale;
  const int left = static_cast<int>(c.Px(wx)) - static_cast<int>(s.size()) * cw / 2;
  const int top = static_cast<int>(c.Py(wz)) - 5 * scale / 2;
  for (size_t k = 0; k < s.size(); ++k) {
    const int d = s[k] - '0';
    // The highest of the three bits is the left column: a row value of 6 fills the left and middle
    // dots.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[d][row] & (4 >> col))
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx)
              c.Put(left + static_cast<int>(k) * cw + col * scale + sx, top + row * scale + sy, ink);
  }
}

// Fills each upward-facing triangle with one flat colour, keeping the highest surface at each
// pixel. With alpha below 1 it blends over the canvas and leaves the stored heights as they are.
void Raster(Canvas& c, const MeshData& m, const Vector3& sunDir, float alpha) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
    const Vector3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
    // Corners that run clockwise seen from above give a normal pointing up, the same winding that
    // MeshData::Quad relies on.
    const Vector3 n = Vector3::Cross(b - a, cc - a);
    const float nl = n.magnitude();
    if (nl < 1e-6f || n.y / nl < 0.05f) continue;  // walls and undersides do not show from above
    // sunDir is the way the light travels, hence the minus. Light runs from 0.5 facing away to 1.1
    // facing the sun, so the colours are capped at 1 below.
    const float light = 0.5f + 0.6f * std::max(0.0f, Vector3::Dot(n / nl, -sunDir));
    const Color& ca = m.colors[ia];
    const Color& cb = m.colors[ib];
    const Color& ccol = m.colors[ic];
    const Color col{std::min(1.0f, (ca.r + cb.r + ccol.r) / 3.0f * light), std::min(1.0f, (ca.g + cb.g + ccol.g) / 3.0f * light),
                    std::min(1.0f, (ca.b + cb.b + ccol.b) / 3.0f * light)};
    const float ax = c.Px(a.x), ay = c.Py(a.z), bx = c.Px(b.x), by = c.Py(b.z), cx = c.Px(cc.x), cy = c.Py(cc.z);
    // Twice the signed area in pixels. Dividing by it with its sign makes the weights positive
    // inside the triangle for either winding.
    const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (std::fabs(area) < 1e-9f) continue;
    // The box is cut to the canvas, so a triangle wholly outside it gives empty loops.
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    const int maxX = std::min(c.w - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    const int maxY = std::min(c.h - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Weights of corners a, b and c at the pixel's centre; they add up to 1.
        const float w0 = ((bx - px) * (cy - py) - (cx - px) * (by - py)) / area;
        const float w1 = ((cx - px) * (ay - py) - (ax - px) * (cy - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        // The small tolerance keeps rounding from opening gaps along edges shared by two
        // triangles.
        if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f) continue;
        const float y3 = w0 * a.y + w1 * b.y + w2 * cc.y;
        float& d = c.depth[static_cast<size_t>(y * c.w + x)];
        // At equal height the later triangle wins, so the order of the Raster calls matters for
        // surfaces that coincide.
        if (y3 < d) continue;
        if (alpha >= 1.0f) d = y3;
        c.Put(x, y, col, alpha);
      }
    }
  }
}
}  // namespace

std::vector<uint8_t> DrawMap(const MapGenerator& gen) {
  const Terrain& t = gen.terrain();
  // Rounded up so that a last part of a unit still gets its pixel.
  const int w = static_cast<int>(std::ceil(t.x1 - t.x0)), h = static_cast<int>(std::ceil(t.z1 - t.z0));
  Canvas c(w, h, t.x0, t.z1);
  const MapStyle& s = gen.style();
  const float pitch = s.sunPitch * 0.01745329f, yaw = s.sunYaw * 0.01745329f;
  // Yaw 0 points along +z and a positive pitch points down. The default pitch 50 and yaw -35 give
  // about (-0.37, -0.77, 0.53).
  const Vector3 sun{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  Raster(c, gen.ground(), sun, 1.0f);
  for (const auto& [k, m] : gen.chunks().plain) Raster(c, m, sun, 1.0f);
  if (t.hasWater()) {
    MeshData water;
    const float y = Terrain::kWaterLevel;
    // One sheet over the whole terrain: the height test hides it wherever the ground stands above
    // the water level. It must come after the opaque meshes, because it blends with what they
    // left.
    water.Quad({t.x0, y, t.z0}, {t.x0, y, t.z1}, {t.x1, y, t.z1}, {t.x1, y, t.z0}, Color{0.22f, 0.47f, 0.62f});
    Raster(c, water, sun, 0.8f);
  }

  const MapDesc& map = gen.map();
  const StageObjects& stage = gen.stage();
  const Color lineColors[] = {{1.0f, 0.85f, 0.1f}, {1.0f, 0.45f, 0.1f}, {0.9f, 0.2f, 0.8f},
                              {0.3f, 0.9f, 1.0f},  {0.6f, 1.0f, 0.3f},  {1.0f, 0.6f, 0.7f}};
  int k = 0;
  // Each line is a closed loop, its last point joined to the first; the colours repeat after six
  // lines.
  for (const CarLineDesc& line : map.carLines) {
    const std::vector<Vector3> pts = stage.CarLine(line);
    const Color col = lineColors[k++ % 6];
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vector3& a = pts[i];
      const Vector3& b = pts[(i + 1) % pts.size()];
      c.Line(a.x, a.z, b.x, b.z, col, 1.0f);
    }
  }
  for (const PeopleLineDesc& line : map.peopleLines) {
    const std::vector<Vector3> pts = stage.PeopleLine(line);
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vector3& a = pts[i];
      const Vector3& b = pts[(i + 1) % pts.size()];
      c.Line(a.x, a.z, b.x, b.z, {0.2f, 1.0f, 1.0f}, 0.6f, true);
    }
  }
  const RoadLayout& layout = gen.layout();
  // Draws a bar across the full width of the road at each spot. Each spot must name a road of the
  // layout, as the result of Find is used directly.
  auto spots = [&](const std::vector<RoadSpot>& list, const Color& col, float half) {
    for (const RoadSpot& sp : list) {
      const RoadGeo& r = *layout.Find(sp.road);
      const RoadFrame f = r.FrameAt(sp.at);
      const Vector3 a = f.pos - f.right * (r.width * 0.5f), b = f.pos + f.right * (r.width * 0.5f);
      c.Line(a.x, a.z, b.x, b.z, col, half);
    }
  };
  spots(map.ramps, {1.0f, 0.55f, 0.0f}, 2.5f);
  spots(map.obstacles, {1.0f, 0.1f, 0.5f}, 2.0f);
  spots(map.guideMarkers, {1.0f, 1.0f, 1.0f}, 0.8f);
  for (const MarkerDesc& m : map.startMarkers) {
    const LanePlace p = stage.MarkerPlace(*layout.Find(m.road), m.at, m.rightSide);
    // Drawn before the disc, whose radius of 7 covers the first half of these 14 units; the rest
    // sticks out to show the heading.
    c.Line(p.pos.x, p.pos.z, p.pos.x + p.heading.x * 14.0f, p.pos.z + p.heading.z * 14.0f, {0.1f, 0.8f, 0.2f}, 1.0f);
    c.Disc(p.pos.x, p.pos.z, 7.0f, {0.15f, 0.85f, 0.25f});
    Number(c, p.pos.x, p.pos.z, m.index, {0, 0, 0}, 2);
  }
  for (const MarkerDesc& m : map.endMarkers) {
    const LanePlace p = stage.MarkerPlace(*layout.Find(m.road), m.at, m.rightSide);
    c.Disc(p.pos.x, p.pos.z, 7.0f, {0.95f, 0.2f, 0.2f});
    Number(c, p.pos.x, p.pos.z, m.index, {1, 1, 1}, 2);
  }
  // Arm numbers: each in the mouth of its road.
  for (const CrossingGeo& cr : layout.crossings) {
    for (int a = 0; a < 4; ++a) {
      const int r = cr.arms[static_cast<size_t>(a)];
      if (r < 0) continue;
      const RoadGeo& road = layout.roads[static_cast<size_t>(r)];
      // The third point from this crossing's end gives the direction in which the road leaves,
      // even if it bends later. It needs at least three centre points, and cr must be a reference
      // into the vector for the index to come out right.
      const Vector3 near = road.fromCross == static_cast<int>(&cr - layout.crossings.data()) ? road.center[2] : road.center[road.center.size() - 3];
      const Vector3 d = (near - cr.center).normalized();
      // Six units beyond the larger half size: half sizes of 8 and 10 put the number 16 units from
      // the centre.
      const Vector3 p = cr.center + d * (std::max(cr.halfX, cr.halfZ) + 6.0f);
      Number(c, p.x, p.z, a, {1.0f, 1.0f, 0.6f}, 2);
    }
  }

  Picture pic(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float* p = &c.rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128.
      pic.Set(x, y, static_cast<uint8_t>(std::clamp(p[0], 0.0f, 1.0f) * 255.0f + 0.5f),
              static_cast<uint8_t>(std::clamp(p[1], 0.0f, 1.0f) * 255.0f + 0.5f),
              static_cast<uint8_t>(std::clamp(p[2], 0.0f, 1.0f) * 255.0f + 0.5f));
    }
  return EncodePng(pic);
}

}  // namespace fr::mapgen
