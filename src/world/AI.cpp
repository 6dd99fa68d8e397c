/*
 * Registers the base class and makes StartLoad and PauseMove reachable by name.
 */
#include "world/AI.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void AI::Reflect(Reflector<AI>& r) {
  r.Method("StartLoad", &AI::StartLoad).Method("PauseMove", &AI::PauseMove);
}

FR_REGISTER(AI, Behaviour);

}  // namespace fr
