#include "driving/PlayerCamera.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void PlayerCamera::Reflect(Reflector<PlayerCamera>& r) {
  r.Field("rotationDamping", &PlayerCamera::rotationDamping)
      .Field("driftAngle", &PlayerCamera::driftAngle)
      .Method("TaxiWait", &PlayerCamera::TaxiWait)
      .Method("TurnBack", &PlayerCamera::TurnBack)
      .Method("InputDrift", &PlayerCamera::InputDrift)
      .Method("CancelDrift", &PlayerCamera::CancelDrift)
      .Method("Shake", &PlayerCamera::Shake);
}

FR_REGISTER(PlayerCamera, Behaviour);

}  // namespace fr
