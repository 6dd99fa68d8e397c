#pragma once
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
// The markers work now. Populating the map (traffic cars, pedestrians, coins, the taxi from the
// car template) and running the traffic are built later: LoadTrafficInfo and StartTrafficInfo
// do nothing yet.
class TrafficManager : public Behaviour {
 public:
  std::vector<GameObject*> startObjs;  // start markers, addressed 1-based
  std::vector<GameObject*> endObjs;    // destination markers, addressed 1-based

  // Marker `index` (1-based) of the start or the destination markers, made the only active one
  // of its set. An index outside the set is logged and gives null; the markers stay as they are.
  GameObject* GetCurStartOrEndObj(int index, bool isStart);

  void LoadTrafficInfo() {}
  void StartTrafficInfo(const Vector3& /*taxiPos*/) {}

  static void Reflect(Reflector<TrafficManager>& r);
};

}  // namespace fr
