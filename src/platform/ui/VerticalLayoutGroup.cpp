/*
 * Registers VerticalLayoutGroup in the class registry, with LayoutGroup as its base.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(VerticalLayoutGroup, LayoutGroup);

}  // namespace fr
