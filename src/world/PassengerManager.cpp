#include "world/PassengerManager.h"

#include <algorithm>

#include "driving/PlayerPassenger.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"

namespace fr {

void PassengerManager::Reflect(Reflector<PassengerManager>& r) {
  r.Field("passengerArray", &PassengerManager::passengerArray);
}

FR_REGISTER(PassengerManager, Behaviour);

PlayerPassenger* PassengerManager::CreatePassenger(int index) {
  if (passengerArray.empty()) {
    Log::Error("PassengerManager: no passenger templates");
    return nullptr;
  }
  const size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(passengerArray.size()) - 1));
  auto prefab = Resources::LoadPrefab(passengerArray[i]);
  if (!prefab) {
    Log::Error("PassengerManager: no passenger template " + passengerArray[i]);
    return nullptr;
  }
  GameObject* go = Instantiate(*prefab, transform());
  if (!go) return nullptr;
  // Looked up by its registered name and not by type: the world code is also built into tools
  // that carry no driving code, so it may not need the class's type information.
  Component* c = go->GetComponentByName("PlayerPassenger");
  if (!c) Log::Error("PassengerManager: template " + passengerArray[i] + " has no PlayerPassenger");
  return static_cast<PlayerPassenger*>(c);
}

}  // namespace fr
