#pragma once
#include <cstdint>
#include <vector>

#include "JsonOut.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace fr::mapgen {

// A placement in the horizontal plane: turn by `yaw` degrees about the vertical axis (positive
// turns +z toward +x), then move by `offset`.
struct Place {
  Vector3 offset;
  float yaw = 0.0f;
  Vector3 Apply(const Vector3& p) const;
  Vector3 Dir(const Vector3& d) const;  // turns only
};

// A triangle mesh being built: positions, vertex colours, optional texture coordinates and
// triangles. Front faces wind clockwise seen from outside, as the renderer expects. Shapes are
// low-poly and flat-shaded: faces do not share vertices unless said so, and the renderer
// computes the normals.
class MeshData {
 public:
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;  // empty, or one per vertex
  std::vector<uint32_t> indices;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }

  uint32_t Vertex(const Vector3& p, const Color& c);
  uint32_t Vertex(const Vector3& p, const Color& c, const Vector2& uv);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  // Corners in clockwise order seen from the front.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col);
  void QuadUv(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col,
              const Vector2& uvA, const Vector2& uvC);
  // Both faces of a quad (thin boards, flags).
  void QuadTwoSided(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& col);
  void TriangleFace(const Vector3& a, const Vector3& b, const Vector3& c, const Color& col);

  // Box of `size` whose bottom centre is at `base` in the placement's frame; `skipBottom` leaves
  // out the face nobody sees.
  void Box(const Place& at, const Vector3& base, const Vector3& size, const Color& col, bool skipBottom = true);
  // Box with a different colour on top.
  void Box2(const Place& at, const Vector3& base, const Vector3& size, const Color& side, const Color& top);
  // Upright cylinder (or cone when the radii differ) on `base`, smooth sides.
  void Cylinder(const Place& at, const Vector3& base, float radiusBottom, float radiusTop, float height, int segments,
                const Color& col, bool capTop = true);
  // Cylinder lying along the local x axis (wheels, pipes), centre at `center`.
  void CylinderX(const Place& at, const Vector3& center, float radius, float width, int segments, const Color& side,
                 const Color& cap);
  // Gable roof over a box footprint: ridge along the local z axis.
  void GableRoof(const Place& at, const Vector3& base, float width, float depth, float height, const Color& roof,
                 const Color& gable);
  // A prism: a side profile (points (z, y) going round clockwise seen from +x) extruded between
  // x = -halfWidth and +halfWidth; each profile point may narrow by `inset` (car cabins).
  struct ProfilePoint {
    float z, y;
    float inset = 0.0f;
    Color color;  // colour of the face from this point to the next
  };
  void Extrude(const Place& at, const std::vector<ProfilePoint>& profile, float halfWidth, const Color& sideColor);

  void Append(const MeshData& other, const Place& at, const Color& tint = Color::white());

  // {"positions": [...], "colors": [...], ("uvs": [...]), "indices": [...]}; positions rounded to
  // `decimals` places, colours to 2.
  json ToJson(int decimals = 3) const;
};

}  // namespace fr::mapgen
