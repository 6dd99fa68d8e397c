#include "world/TrafficManager.h"

#include <string>

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ClassRegistry.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"

namespace fr {

void TrafficManager::Reflect(Reflector<TrafficManager>& r) {
  r.Field("coinPrefab", &TrafficManager::coinPrefab)
      .Field("startObjs", &TrafficManager::startObjs)
      .Field("endObjs", &TrafficManager::endObjs)
      .Method("LoadTrafficInfo", &TrafficManager::LoadTrafficInfo);
}

FR_REGISTER(TrafficManager, Behaviour);

void TrafficManager::Awake() {
  // Cars are triggers that move by script: they have nothing to say to the ground, and pairing
  // their volumes with the terrain mesh would only cost time.
  Physics::IgnoreLayerCollision(Constant::groundLayer, Constant::carLayer);
  LoadTaxi();
}

GameObject* TrafficManager::LoadTaxi() {
  std::string path = "Prefabs/Cars/Play/KnematicCar1";
  auto& profile = PlayerPersistentData::Instance();
  if (const auto* car = profile.CurrentCar()) {
    if (auto cfg = GlobalStaticData::GetCarStaticData(car->carId, car->lv); cfg && !ConfigClass::IsNullOrEmpty(cfg->model)) {
      path = "Prefabs/Cars/Play/KnematicCar" + *cfg->model;
    }
  }
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) {
    Log::Error("TrafficManager: no taxi template " + path);
    return nullptr;
  }
  GameObject* taxi = Instantiate(*prefab, Vector3::zero(), Quaternion::identity(), transform()->parent());
  if (taxi) taxi->SetName("Taxi");
  return taxi;
}

GameObject* TrafficManager::GetCurStartOrEndObj(int index, bool isStart) {
  std::vector<GameObject*>& objs = isStart ? startObjs : endObjs;
  if (index < 1 || index > static_cast<int>(objs.size()) || !objs[static_cast<size_t>(index - 1)]) {
    Log::Error(std::string("GetCurStartOrEndObj: no ") + (isStart ? "start" : "destination") + " marker " +
               std::to_string(index) + " (the stage has " + std::to_string(objs.size()) + ")");
    return nullptr;
  }
  for (GameObject* o : objs) {
    if (o) o->SetActive(false);
  }
  GameObject* picked = objs[static_cast<size_t>(index - 1)];
  picked->SetActive(true);
  return picked;
}

}  // namespace fr
