/*
 * Hands out the arrays of a shared Mesh; Load returns an object only with mesh_ set, so the
 * accessors dereference it unchecked.
 */
#include "platform/render/MeshGeometry.h"

#include "platform/render/Mesh.h"

namespace fr {

std::optional<MeshGeometry> MeshGeometry::Load(const std::string& path) {
  MeshGeometry g;
  g.mesh_ = Mesh::Load(path);
  if (!g.mesh_) return std::nullopt;
  return g;
}

const std::vector<Vector3>& MeshGeometry::positions() const { return mesh_->positions; }
const std::vector<uint32_t>& MeshGeometry::indices() const { return mesh_->indices; }

}  // namespace fr
