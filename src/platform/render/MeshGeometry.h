#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {

class Mesh;

// The positions and triangles of a mesh resource, taken from the renderer's mesh cache: a
// collider or a height sampler on the object that draws the mesh shares the one copy instead
// of reading the file again. Holds the mesh alive while it is kept.
class MeshGeometry {
 public:
  // Through Mesh::Load (binary or JSON mesh); nothing when the mesh cannot be read (logged).
  static std::optional<MeshGeometry> Load(const std::string& path);
  const std::vector<Vector3>& positions() const;
  const std::vector<uint32_t>& indices() const;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace fr
