/*
 * Supplies the look in force by taking the first usable entry of the registry's environment list,
 * which the enable, disable and destroy callbacks keep current.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(RenderEnvironment, Component);

const RenderEnvironment& RenderEnvironment::Current() {
  for (RenderEnvironment* e : RenderRegistry::environments()) {
    if (e->isActiveAndEnabled()) return *e;
  }
  // Built once, on first need, so the returned reference stays valid.
  static const RenderEnvironment defaults;
  return defaults;
}

void RenderEnvironment::OnEnable() { RenderRegistry::Add(RenderRegistry::environments(), this); }
void RenderEnvironment::OnDisable() { RenderRegistry::Remove(RenderRegistry::environments(), this); }
void RenderEnvironment::OnDestroy() { RenderRegistry::Remove(RenderRegistry::environments(), this); }

}  // namespace fr
