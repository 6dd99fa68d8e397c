#include "driving/PlayerPerson.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void PlayerPerson::Reflect(Reflector<PlayerPerson>& r) {
  r.Field("driverPos", &PlayerPerson::driverPos)
      .Method("Waiting", &PlayerPerson::Waiting)
      .Method("Pickup", &PlayerPerson::Pickup)
      .Method("ChangeLine", &PlayerPerson::ChangeLine)
      .Method("ChangeLineComplete", &PlayerPerson::ChangeLineComplete)
      .Method("Drift", &PlayerPerson::Drift)
      .Method("DriftComplate", &PlayerPerson::DriftComplate);
}

FR_REGISTER(PlayerPerson, Behaviour);

}  // namespace fr
