#include "world/PassengerManager.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

void PassengerManager::Reflect(Reflector<PassengerManager>& r) {
  r.Field("passengerArray", &PassengerManager::passengerArray);
}

FR_REGISTER(PassengerManager, Behaviour);

}  // namespace fr
