/*
 * Keeps enabled shadows in the render registry's shadow list and holds one ground provider shared
 * by them all. The provider is empty until set, and calling an empty std::function throws, so test
 * it first.
 */
#include "platform/render/BlobShadow.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(BlobShadow, Component);

namespace {
BlobShadow::GroundProvider& Provider() {
  static BlobShadow::GroundProvider p;
  return p;
}
}  // namespace

void BlobShadow::SetGroundProvider(GroundProvider p) { Provider() = std::move(p); }
const BlobShadow::GroundProvider& BlobShadow::groundProvider() { return Provider(); }

void BlobShadow::OnEnable() { RenderRegistry::Add(RenderRegistry::shadows(), this); }
void BlobShadow::OnDisable() { RenderRegistry::Remove(RenderRegistry::shadows(), this); }
void BlobShadow::OnDestroy() { RenderRegistry::Remove(RenderRegistry::shadows(), this); }

}  // namespace fr
