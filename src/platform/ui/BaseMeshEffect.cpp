/*
 * Marks the object's graphic dirty when an effect turns on or off, so its mesh is rebuilt with or
 * without that effect.
 */
#include "platform/ui/BaseMeshEffect.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Graphic.h"

namespace fr {

FR_REGISTER(BaseMeshEffect, Behaviour);

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace fr
