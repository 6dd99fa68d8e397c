/*
 * Owns the process-wide component lists as function-local statics, each built on its first call,
 * so registration does not depend on static initialisation order.
 */
#include "platform/render/RenderRegistry.h"

namespace fr {

std::vector<MeshRenderer*>& RenderRegistry::renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
std::vector<Camera*>& RenderRegistry::cameras() {
  static std::vector<Camera*> v;
  return v;
}
std::vector<Light*>& RenderRegistry::lights() {
  static std::vector<Light*> v;
  return v;
}
std::vector<ParticleSystem*>& RenderRegistry::particles() {
  static std::vector<ParticleSystem*> v;
  return v;
}
std::vector<BlobShadow*>& RenderRegistry::shadows() {
  static std::vector<BlobShadow*> v;
  return v;
}
std::vector<RenderEnvironment*>& RenderRegistry::environments() {
  static std::vector<RenderEnvironment*> v;
  return v;
}
// Shared by the lists: Add raises it on each call, Remove only when it erased an entry.
unsigned long long& RenderRegistry::rendererEpoch() {
  static unsigned long long e = 1;
  return e;
}

}  // namespace fr
