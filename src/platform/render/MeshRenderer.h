#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

class Mesh;

// Draws the object's MeshFilter mesh with a material. Static renderers (buildings, roads,
// ground: objects that never move) are merged by material into a few big meshes, so a city
// map draws in a handful of calls; moving ones are drawn instanced by mesh and material.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  bool isStatic = false;
  bool castShadows = true;  // reserved: the renderer draws blob shadows only

  // The renderer's own material: the first call copies the shared one, so that changing it
  // changes this object alone (as effect code expects).
  Material* material();
  void SetMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); ownMaterial_ = false; }
  Mesh* mesh() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<MeshRenderer>& r);

 private:
  bool ownMaterial_ = false;
};

}  // namespace fr
