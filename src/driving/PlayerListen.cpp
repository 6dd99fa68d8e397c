#include "driving/PlayerListen.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(PlayerListen, Behaviour);

}  // namespace fr
