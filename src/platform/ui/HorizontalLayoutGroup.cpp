/*
 * Registers the row layout; its measuring and placing live in LayoutGroup.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(HorizontalLayoutGroup, LayoutGroup);

}  // namespace fr
