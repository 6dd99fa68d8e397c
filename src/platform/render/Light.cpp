/*
 * Keeps a light in the shared light list while it is enabled; destruction removes it as well,
 * because the list is given a raw pointer.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(Light, Component);

void Light::OnEnable() { RenderRegistry::Add(RenderRegistry::lights(), this); }
void Light::OnDisable() { RenderRegistry::Remove(RenderRegistry::lights(), this); }
void Light::OnDestroy() { RenderRegistry::Remove(RenderRegistry::lights(), this); }

}  // namespace fr
