/*
 * Builds coloured triangle meshes from simple solids and writes them out as JSON. The shapes place
 * their points through a Place, which turns and then shifts them, and add them with Vertex,
 * Triangle and Quad to parallel arrays of positions, colours and optional uvs, plus an index list.
 * Corners run clockwise seen from the side that shows, and each shape keeps to that. The uvs are
 * either empty or as long as the positions, which both Vertex forms and Append maintain.
 */
#include "MeshData.h"

#include <cmath>

namespace fr::mapgen {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
}

// Turns about the vertical axis without shifting, so it suits directions. A positive yaw turns +z
// toward +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
Vector3 Place::Dir(const Vector3& d) const {
  const float c = std::cos(yaw * kDeg), s = std::sin(yaw * kDeg);
  return {d.x * c + d.z * s, d.y, -d.x * s + d.z * c};
}

// Turns first and shifts after, so the offset itself is not rotated.
Vector3 Place::Apply(const Vector3& p) const { return Dir(p) + offset; }

uint32_t MeshData::Vertex(const Vector3& p, const Color& c) {
  positions.push_back(p);
  colors.push_back(c);
  // Once the mesh has uvs, a vertex without one still needs a filler, or later uvs would belong to
  // the wrong vertices.
  if (!uvs.empty()) uvs.push_back({0, 0});
  return static_cast<uint32_t>(positions.size() - 1);
}

uint32_t MeshData::Vertex(const Vector3& p, const Color& c, const Vector2& uv) {
  // The first textured vertex gives all earlier ones a zero uv, before its own position is added,
  // so that the arrays end up equally long.
  if (uvs.size() < positions.size()) uvs.resize(positions.size(), Vector2{0, 0});
  positions.push_back(p);
  colors.push_back(c);
  uvs.push_back(uv);
  return static_cast<uint32_t>(positions.size() - 1);
}

void MeshData::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

// Corners go round clockwise as seen from the front; the split runs from a to c. The four vertices
// are its own, so neighbouring faces can differ in colour.
void MeshData::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col) {
  const uint32_t i = Vertex(a, col), j = Vertex(b, col), k = Vertex(c, col), l = Vertex(d, col);
  Triangle(i, j, k);
  Triangle(i, k, l);
}

void MeshData::QuadUv(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col,
                      const Vector2& uvA, const Vector2& uvC) {
  // a at (uA.x, uA.y) bottom-left, b above it, c top-right, d below c.
  const uint32_t i = Vertex(a, col, uvA), j = Vertex(b, col, {uvA.x, uvC.y}), k = Vertex(c, col, uvC),
                 l = Vertex(d, col, {uvC.x, uvA.y});
  // Same split and winding as Quad.
  Triangle(i, j, k);
  Triangle(i, k, l);
}

// The second quad lists the corners backwards to face the other way, with four more vertices.
void MeshData::QuadTwoSided(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col) {
  Quad(a, b, c, d, col);
  Quad(d, c, b, a, col);
}

void MeshData::TriangleFace(const Vector3& a, const Vector3& b, const Vector3& c, const Color& col) {
  // The three calls may run in any order, so the storage order can vary, but each index reaches
  // its own corner and the winding holds.
  Triangle(Vertex(a, col), Vertex(b, col), Vertex(c, col));
}

// base is the middle of the bottom face, not of the box: base.y = 2 with size.y = 3 spans heights
// 2 to 5. The yaw turns it about the origin of the Place, not about its own centre.
void MeshData::Box(const Place& at, const Vector3& base, const Vector3& size, const Color& col, bool skipBottom) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f, y0 = base.y, y1 = base.y + size.y;
  auto P = [&](float x, float y, float z) { return at.Apply({base.x + x, y, base.z + z}); };
  Quad(P(-hx, y0, -hz), P(-hx, y1, -hz), P(hx, y1, -hz), P(hx, y0, -hz), col);  // back (-z)
  Quad(P(hx, y0, hz), P(hx, y1, hz), P(-hx, y1, hz), P(-hx, y0, hz), col);      // front (+z)
  Quad(P(-hx, y0, hz), P(-hx, y1, hz), P(-hx, y1, -hz), P(-hx, y0, -hz), col);  // left (-x)
  Quad(P(hx, y0, -hz), P(hx, y1, -hz), P(hx, y1, hz), P(hx, y0, hz), col);      // right (+x)
  // Box2 recolours the last four vertices, so this quad must stay the last one written when the
  // bottom is skipped.
  Quad(P(-hx, y1, -hz), P(-hx, y1, hz), P(hx, y1, hz), P(hx, y1, -hz), col);    // top
  if (!skipBottom) Quad(P(-hx, y0, hz), P(-hx, y0, -hz), P(hx, y0, -hz), P(hx, y0, hz), col);
}

void MeshData::Box2(const Place& at, const Vector3& base, const Vector3& size, const Color& side, const Color& top) {
  const size_t first = colors.size();
  // Skipping the bottom is what leaves the top as the last quad.
  Box(at, base, size, side, true);
  // The top face is the last quad written.
  for (size_t i = colors.size() - 4; i < colors.size() && i >= first; ++i) colors[i] = top;
}

// r0 is the radius at the bottom and r1 at the top, so unequal values make a cone. The bottom is
// left open.
void MeshData::Cylinder(const Place& at, const Vector3& base, float r0, float r1, float height, int segments,
                        const Color& col, bool capTop) {
  const uint32_t first = static_cast<uint32_t>(positions.size());
  // One pair more than there are segments: 8 segments give 9 pairs. The modulo puts the last pair
  // exactly on the first, so the seam closes without a rounding gap.
  for (int k = 0; k <= segments; ++k) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(k % segments) / static_cast<float>(segments);
    const float cx = std::sin(a), cz = std::cos(a);
    Vertex(at.Apply({base.x + cx * r0, base.y, base.z + cz * r0}), col);
    Vertex(at.Apply({base.x + cx * r1, base.y + height, base.z + cz * r1}), col);
  }
  for (int k = 0; k < segments; ++k) {
    // Bottom points have even offsets from first and top points odd ones, so the next pair starts
    // two further on.
    const uint32_t b0 = first + 2 * static_cast<uint32_t>(k), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // Going round clockwise seen from above: +z toward +x.
    Triangle(b0, t1, t0);
    Triangle(b0, b1, t1);
  }
  // With r1 at zero the top is a point and needs no cap.
  if (capTop && r1 > 0.0f) {
    const uint32_t c = Vertex(at.Apply({base.x, base.y + height, base.z}), col);
    std::vector<uint32_t> ring;
    for (int k = 0; k < segments; ++k) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(segments);
      ring.push_back(Vertex(at.Apply({base.x + std::sin(a) * r1, base.y + height, base.z + std::cos(a) * r1}), col));
    }
    for (int k = 0; k < segments; ++k) Triangle(c, ring[static_cast<size_t>(k)], ring[static_cast<size_t>((k + 1) % segments)]);
  }
}

// Lies along x, and center is the middle of the solid, unlike the base of Cylinder.
void MeshData::CylinderX(const Place& at, const Vector3& center, float radius, float width, int segments,
                         const Color& side, const Color& cap) {
  const float hx = width * 0.5f;
  std::vector<Vector3> ring;
  for (int k = 0; k < segments; ++k) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(segments);
    // Starts at the top and goes toward +z, the direction that makes the side quads below face
    // outward.
    ring.push_back({0.0f, std::cos(a) * radius, std::sin(a) * radius});
  }
  auto P = [&](float x, const Vector3& r) { return at.Apply({center.x + x, center.y + r.y, center.z + r.z}); };
  for (int k = 0; k < segments; ++k) {
    const Vector3& r0 = ring[static_cast<size_t>(k)];
    const Vector3& r1 = ring[static_cast<size_t>((k + 1) % segments)];
    Quad(P(-hx, r0), P(-hx, r1), P(hx, r1), P(hx, r0), side);
  }
  const uint32_t cr = Vertex(P(hx, {}), cap), cl = Vertex(P(-hx, {}), cap);
  std::vector<uint32_t> right, left;
  for (const Vector3& r : ring) {
    right.push_back(Vertex(P(hx, r), cap));
    left.push_back(Vertex(P(-hx, r), cap));
  }
  for (int k = 0; k < segments; ++k) {
    const size_t a = static_cast<size_t>(k), b = static_cast<size_t>((k + 1) % segments);
    // The two ends are seen from opposite sides, so the left fan takes its ring points in reverse.
    Triangle(cr, right[a], right[b]);
    Triangle(cl, left[b], left[a]);
  }
}

void MeshData::GableRoof(const Place& at, const Vector3& base, float width, float depth, float height, const Color& roof,
                         const Color& gable) {
  // The roof reaches 0.4 past the walls on each side: a width of 8 gives slopes spanning 8.8.
  const float hx = width * 0.5f + 0.4f, hz = depth * 0.5f + 0.4f, y0 = base.y, y1 = base.y + height;
  auto P = [&](float x, float y, float z) { return at.Apply({base.x + x, y, base.z + z}); };
  // Two slopes, ridge along z.
  Quad(P(-hx, y0, -hz), P(-hx, y0, hz), P(0, y1, hz), P(0, y1, -hz), roof);
  Quad(P(0, y1, -hz), P(0, y1, hz), P(hx, y0, hz), P(hx, y0, -hz), roof);
  // Gable ends (set back under the overhang).
  const float gz = hz - 0.4f, gx = hx - 0.4f;
  // The ends stand at the wall line, without the overhang, and their peak stops 0.3 below the
  // ridge, so they don't poke through the slopes.
  TriangleFace(P(gx, y0, gz), P(0, y1 - 0.3f, gz), P(-gx, y0, gz), gable);
  TriangleFace(P(-gx, y0, -gz), P(0, y1 - 0.3f, -gz), P(gx, y0, -gz), gable);
}

// Sweeps a closed outline in z and y across x. The points must run toward +z along the top and
// back along the bottom, or the faces point inward. An inset narrows the body on both sides at
// that point.
void MeshData::Extrude(const Place& at, const std::vector<ProfilePoint>& profile, float halfWidth,
                       const Color& sideColor) {
  const size_t n = profile.size();
  // Fewer than three points enclose nothing, so the mesh is left unchanged.
  if (n < 3) return;
  auto L = [&](size_t k) { return at.Apply({-(halfWidth - profile[k].inset), profile[k].y, profile[k].z}); };
  auto R = [&](size_t k) { return at.Apply({halfWidth - profile[k].inset, profile[k].y, profile[k].z}); };
  for (size_t k = 0; k < n; ++k) {
    const size_t m = (k + 1) % n;
    // Each strip takes the colour of the point where its edge starts; the last edge returns to
    // point 0.
    Quad(L(k), L(m), R(m), R(k), profile[k].color);
  }
  // Side faces: fans from the profile's centroid (car and ramp profiles are star-shaped around it).
  float cz = 0, cy = 0, ci = 0;
  for (const auto& p : profile) {
    cz += p.z;
    cy += p.y;
    ci += p.inset;
  }
  // The plain average of the points, inset included, so the centre of each side lies at the mean
  // depth of its rim.
  cz /= static_cast<float>(n);
  cy /= static_cast<float>(n);
  ci /= static_cast<float>(n);
  const uint32_t cRight = Vertex(at.Apply({halfWidth - ci, cy, cz}), sideColor);
  const uint32_t cLeft = Vertex(at.Apply({-(halfWidth - ci), cy, cz}), sideColor);
  std::vector<uint32_t> right, left;
  for (size_t k = 0; k < n; ++k) {
    right.push_back(Vertex(R(k), sideColor));
    left.push_back(Vertex(L(k), sideColor));
  }
  for (size_t k = 0; k < n; ++k) {
    const size_t m = (k + 1) % n;
    // Right and left fans run in opposite orders so that both face outward.
    Triangle(cRight, right[k], right[m]);
    Triangle(cLeft, left[m], left[k]);
  }
}

// Copies the other mesh in, placed and with its colours multiplied by the tint; white leaves them
// as they are. other must be a different mesh, since the loop reads its size while positions
// grows.
void MeshData::Append(const MeshData& other, const Place& at, const Color& tint) {
  // Taken before any vertex is added: with 100 vertices already here, the other mesh's index 3
  // becomes 103.
  const auto base = static_cast<uint32_t>(positions.size());
  // If either mesh has uvs the result needs them for all its vertices, with zeros where one side
  // has none.
  const bool withUv = !other.uvs.empty() || !uvs.empty();
  if (withUv && uvs.size() < positions.size()) uvs.resize(positions.size(), Vector2{0, 0});
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(at.Apply(other.positions[i]));
    const Color& c = other.colors[i];
    colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    if (withUv) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2{0, 0});
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

// Writes flat number lists, three per position and four per colour. decimals applies to the
// positions only; colours use two.
json MeshData::ToJson(int decimals) const {
  json pos = json::array(), col = json::array(), idx = json::array();
  for (const Vector3& p : positions) {
    pos.push_back(Num(p.x, decimals));
    pos.push_back(Num(p.y, decimals));
    pos.push_back(Num(p.z, decimals));
  }
  for (const Color& c : colors) {
    col.push_back(Num(c.r, 2));
    col.push_back(Num(c.g, 2));
    col.push_back(Num(c.b, 2));
    col.push_back(Num(c.a, 2));
  }
  for (uint32_t i : indices) idx.push_back(i);
  json j;
  j["positions"] = std::move(pos);
  j["colors"] = std::move(col);
  // The key is left out for a mesh without uvs. Otherwise the loop runs over the positions, so
  // each vertex gets a pair.
  if (!uvs.empty()) {
    json uv = json::array();
    for (size_t i = 0; i < positions.size(); ++i) {
      const Vector2 t = i < uvs.size() ? uvs[i] : Vector2{0, 0};
      uv.push_back(Num(t.x));
      uv.push_back(Num(t.y));
    }
    j["uvs"] = std::move(uv);
  }
  j["indices"] = std::move(idx);
  return j;
}

}  // namespace fr::mapgen
