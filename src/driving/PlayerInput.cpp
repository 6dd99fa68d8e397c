#include "driving/PlayerInput.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(PlayerInput, Behaviour);

}  // namespace fr
