/*
 * Registers Mask and its one saved field; no clipping happens here.
 */
#include "platform/ui/Mask.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(Mask, Behaviour);

void Mask::Reflect(Reflector<Mask>& r) { r.Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace fr
