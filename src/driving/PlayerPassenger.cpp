#include "driving/PlayerPassenger.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void PlayerPassenger::Reflect(Reflector<PlayerPassenger>& r) {
  r.Method("JumpCar", &PlayerPassenger::JumpCar)
      .Method("TurnLeftOrRight", &PlayerPassenger::TurnLeftOrRight)
      .Method("TurnComplete", &PlayerPassenger::TurnComplete);
}

FR_REGISTER(PlayerPassenger, Behaviour);

}  // namespace fr
