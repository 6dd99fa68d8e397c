#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Aabb.h"
#include "platform/scene/ClassRegistryFwd.h"

namespace fr {

// Triangle mesh: per-vertex positions, normals, colours and texture coordinates, and a triangle
// index list. Front faces wind clockwise seen from outside (the left-handed convention).
// Built in code, from the shape helpers below, or from JSON:
//   {"positions":[x,y,z,...], "normals":[...], "colors":[r,g,b,a,...], "uvs":[u,v,...],
//    "indices":[...]}   (normals are computed when missing; colours default to white)
class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;

  size_t vertexCount() const { return released_ ? releasedVertices_ : positions.size(); }
  size_t indexCount() const { return released_ ? releasedIndices_ : indices.size(); }
  size_t triangleCount() const { return indexCount() / 3; }
  // Fills missing normals, colours and uvs, drops out-of-range triangles, recomputes the
  // bounds and marks the mesh for re-upload. Call after editing the arrays.
  void Finish();
  void RecalculateNormals();
  const Aabb& bounds() const { return bounds_; }
  uint64_t revision() const { return revision_; }
  // Appends another mesh transformed by `m` (normals by its inverse transpose), tinted.
  void Append(const Mesh& other, const Matrix4x4& m, const Color& tint = Color::white());

  static std::shared_ptr<Mesh> FromJson(const json& j, std::string* error = nullptr);
  // "primitive:box", "primitive:plane", "primitive:quad", "primitive:sphere",
  // "primitive:cylinder", or a resource path of a mesh JSON file. Shared and cached.
  static std::shared_ptr<Mesh> Load(const std::string& path);
  static void ClearCache();

  // Shapes, centred on the origin. The plane and quad face +y and -z respectively.
  static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one(), const Color& c = Color::white());
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int cells = 1);
  static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 16);

  // A mesh that is only ever drawn (a static batch) can let the GL renderer free its arrays once
  // they are on the GPU; the counts above stay. Whoever sets this rebuilds the mesh when a new
  // GL context needs the arrays again (released() and gpuGeneration tell when).
  bool releaseAfterUpload = false;
  bool released() const { return released_; }
  void ReleaseArrays();

  // Owned by the GL renderer.
  unsigned gpuVao = 0, gpuVbo = 0, gpuIbo = 0;
  uint64_t gpuRevision = 0;
  unsigned gpuGeneration = 0;

 private:
  Aabb bounds_;
  uint64_t revision_ = 1;
  bool released_ = false;
  size_t releasedVertices_ = 0, releasedIndices_ = 0;
};

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  // A path string or an inline mesh object.
  static bool Read(std::shared_ptr<Mesh>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<Mesh>& m, RefContext*);
};

}  // namespace fr
