#pragma once
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

// The mesh a MeshRenderer on the same object draws. Scene files give "mesh" as a path
// ("Meshes/taxi.json", "primitive:box") or an inline mesh object.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  static void Reflect(Reflector<MeshFilter>& r);
};

}  // namespace fr
