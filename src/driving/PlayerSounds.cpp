/*
 * Registers PlayerSounds as a Behaviour; there is nothing else to run.
 */
#include "driving/PlayerSounds.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(PlayerSounds, Behaviour);

}  // namespace fr
