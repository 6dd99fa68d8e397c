#include "driving/PlayerEffect.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void PlayerEffect::Reflect(Reflector<PlayerEffect>& r) {
  r.Method("PlaySmoke", &PlayerEffect::PlaySmoke)
      .Method("SetSmokeAngle", &PlayerEffect::SetSmokeAngle)
      .Method("ControlLoopEffect", &PlayerEffect::ControlLoopEffect);
}

FR_REGISTER(PlayerEffect, Behaviour);

}  // namespace fr
