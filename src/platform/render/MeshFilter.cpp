/*
 * Registers the component and binds its mesh pointer to the field "mesh".
 */
#include "platform/render/MeshFilter.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {
void MeshFilter::Reflect(Reflector<MeshFilter>& r) {
  r.Field("mesh", &MeshFilter::mesh);
}

FR_REGISTER(MeshFilter, Component);
}  // namespace fr
