#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;

// The stage's traffic root ("Traffic") and owner of the passenger trips' start and destination
// markers.
//
// The markers and the taxi work now: at creation the manager makes the player's taxi from the
// selected car's template. Populating the map with traffic cars, pedestrians and coins, and
// running the traffic, are built later: LoadTrafficInfo and StartTrafficInfo do nothing yet.
class TrafficManager : public Behaviour {
 public:
  std::vector<std::string> coinPrefab;  // resource paths of the coin templates
  std::vector<GameObject*> startObjs;  // start markers, addressed 1-based
  std::vector<GameObject*> endObjs;    // destination markers, addressed 1-based

  // Marker `index` (1-based) of the start or the destination markers, made the only active one
  // of its set. An index outside the set is logged and gives null; the markers stay as they are.
  GameObject* GetCurStartOrEndObj(int index, bool isStart);

  void Awake() override;
  // The player's taxi from "Prefabs/Cars/Play/KnematicCar" + the selected car's model (or
  // "KnematicCar1" without a profile or car), attached to this object's parent, named "Taxi", at
  // the origin; the controller moves it to the start.
  GameObject* LoadTaxi();

  void LoadTrafficInfo() {}
  void StartTrafficInfo(const Vector3& /*taxiPos*/) {}

  static void Reflect(Reflector<TrafficManager>& r);
};

}  // namespace fr
