/*
 * Builds the physics engine's triangle mesh shape from vertex and index lists, which come inline,
 * through SetMesh or from a mesh resource read on enabling. BuildShape scales and filters the
 * triangles and records, for each one it keeps, which source triangle it was. SourceTriangle reads
 * that record to turn the engine's triangle number back into one of the source list, so its
 * answers hold for the latest build only.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/render/MeshGeometry.h"

namespace fr {

FR_REGISTER(MeshCollider, Collider);

namespace {
// The triangle data must live as long as the shape that indexes it: the shape owns it.
struct MeshStorage {
  std::unique_ptr<btTriangleMesh> mesh;
};
// MeshStorage comes first among the bases, so the triangle data is constructed before the shape
// that reads it and destroyed after it.
class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
 public:
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshStorage{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), /*useQuantizedAabbCompression=*/true) {}
};
}  // namespace

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
  r.Field("vertices", &MeshCollider::vertices_).Field("triangles", &MeshCollider::triangles_).Field("mesh", &MeshCollider::mesh_);
}

// Inline data wins: the resource is read only while both lists are empty, so a later enable finds
// them filled and does not load again. This runs before the base class enables the collider, which
// then sees the loaded triangles.
void MeshCollider::OnEnable() {
  if (!mesh_.empty() && vertices_.empty() && triangles_.empty()) {
    if (auto m = MeshGeometry::Load(mesh_)) {
      vertices_ = m->positions();
      triangles_.assign(m->indices().begin(), m->indices().end());
    } else {
      Log::Error("MeshCollider on " + name() + ": no mesh " + mesh_ + "; it collides with nothing");
    }
  }
  Collider::OnEnable();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

// If triangle 1 of the source triangles 0, 1 and 2 was left out, the record is {0, 2}: built 1
// gives 2, and built 2 gives -1.
int MeshCollider::SourceTriangle(int built) const {
  if (built < 0 || static_cast<size_t>(built) >= sourceTriangle_.size()) return -1;
  return sourceTriangle_[static_cast<size_t>(built)];
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
  builtTriangles_ = 0;
  sourceTriangle_.clear();
  const size_t nv = vertices_.size();
  const size_t whole = triangles_.size() / 3;
  auto mesh = std::make_unique<btTriangleMesh>(/*use32bitIndices=*/true, /*use4componentVertices=*/false);
  mesh->preallocateVertices(static_cast<int>(nv));
  mesh->preallocateIndices(static_cast<int>(whole * 3));
  std::vector<int> remap(nv, -1);  // vertex index -> index in the physics mesh (finite ones only)
  for (size_t i = 0; i < nv; ++i) {
    const Vector3 v = Vector3::Scale(vertices_[i], scale);
    if (!v.IsFinite()) continue;
    // Passing false turns off the merging of equal vertices, so each finite vertex is appended
    // without a search.
    remap[i] = mesh->findOrAddVertex(ToBt(v), false);
  }
  size_t outOfRange = 0, nonFinite = 0, degenerate = 0;
  for (size_t t = 0; t < whole; ++t) {
    int idx[3];
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      const int src = triangles_[t * 3 + static_cast<size_t>(k)];
      if (src < 0 || static_cast<size_t>(src) >= nv) {
        ok = false;
        ++outOfRange;
        break;
      }
      idx[k] = src;
    }
    if (!ok) continue;
    if (remap[idx[0]] < 0 || remap[idx[1]] < 0 || remap[idx[2]] < 0) {
      ++nonFinite;
      continue;
    }
    const Vector3 a = Vector3::Scale(vertices_[idx[0]], scale);
    const Vector3 e1 = Vector3::Scale(vertices_[idx[1]], scale) - a;
    const Vector3 e2 = Vector3::Scale(vertices_[idx[2]], scale) - a;
    // No area, or so thin that its normal is noise.
    const float cross = Vector3::Cross(e1, e2).magnitude();
    // The negated test also drops a NaN area. The second test is relative, as cross / (|e1| *
    // |e2|) is the sine of the angle between the edges: edges of length 1 and 1000 need a cross
    // above 0.001.
    if (!(cross > 1e-10f) || cross <= 1e-6f * e1.magnitude() * e2.magnitude()) {
      ++degenerate;
      continue;
    }
    mesh->addTriangleIndices(remap[idx[0]], remap[idx[1]], remap[idx[2]]);
    // Must stay in step with addTriangleIndices, because a position in this list is the engine's
    // triangle number.
    sourceTriangle_.push_back(static_cast<int>(t));
    ++builtTriangles_;
  }
  const size_t tail = triangles_.size() % 3;
  if (outOfRange || nonFinite || degenerate || tail) {
    std::string line = "MeshCollider on \"" + name() + "\": left out " +
                       std::to_string(outOfRange + nonFinite + degenerate) + " of " + std::to_string(whole) +
                       " triangles (" + std::to_string(degenerate) + " without area, " + std::to_string(nonFinite) +
                       " with a non-finite vertex, " + std::to_string(outOfRange) + " with an index out of range)";
    if (tail) line += "; " + std::to_string(tail) + " trailing indices do not make a triangle";
    Log::Warning(line);
  }
  if (builtTriangles_ == 0) {
    if (whole > 0 || !vertices_.empty()) Log::Warning("MeshCollider on \"" + name() + "\": no usable triangles; it has no shape");
    return nullptr;
  }
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace fr
