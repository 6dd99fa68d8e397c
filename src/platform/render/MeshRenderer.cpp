/*
 * Ties a component's material and mesh to the renderer list, which it joins when enabled and
 * leaves when disabled or destroyed.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
  r.Field("material", &MeshRenderer::sharedMaterial).Field("isStatic", &MeshRenderer::isStatic);
}

FR_REGISTER(MeshRenderer, Component);

Material* MeshRenderer::material() {
  // SetMaterial clears ownMaterial_, so the next call here copies the newly set material instead
  // of changing it for its other users.
  if (!ownMaterial_) {
    sharedMaterial = (sharedMaterial ? sharedMaterial : Material::Default())->Clone();
    ownMaterial_ = true;
  }
  return sharedMaterial.get();
}

// Looked up afresh on each call; null without a MeshFilter or when its mesh is unset.
Mesh* MeshRenderer::mesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

void MeshRenderer::OnEnable() { RenderRegistry::Add(RenderRegistry::renderers(), this); }
void MeshRenderer::OnDisable() { RenderRegistry::Remove(RenderRegistry::renderers(), this); }
void MeshRenderer::OnDestroy() { RenderRegistry::Remove(RenderRegistry::renderers(), this); }

}  // namespace fr
