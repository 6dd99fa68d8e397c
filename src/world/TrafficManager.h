#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;
class WaypointPath;

// Owns everything on a map that moves besides the taxi: it makes the cars, pedestrians and coins
// of each traffic line from the tables and templates, and starts, pauses and clears them as the
// controller asks (they are its children, so clearing them is one step). It also holds the trip
// markers, which is why the controller asks it for starts and destinations.
//
// A map with bad data still plays: a line or template that cannot be used is logged by name and
// left out, and the rest is made.
class TrafficManager : public Behaviour {
 public:
  std::vector<std::string> coinPrefab;  // resource paths of the coin templates
  std::vector<GameObject*> startObjs;  // start markers, addressed 1-based
  std::vector<GameObject*> endObjs;    // destination markers, addressed 1-based

  // Marker `index` (1-based) of the start or the destination markers, made the only active one
  // of its set. An index outside the set is logged and gives null; the markers stay as they are.
  GameObject* GetCurStartOrEndObj(int index, bool isStart);

  void Awake() override;
  // Agents, then the taxi, then (not in the crush stage) the coins.
  void InitTrafficInfo();
  void InitAllNpcs();
  // The player's taxi from "Prefabs/Cars/Play/KnematicCar" + the selected car's model (or
  // "KnematicCar1" without a profile, car or template), attached to this object's parent, named
  // "Taxi", at the origin; the controller moves it to the start.
  GameObject* LoadTaxi();
  void InitRoadObjects();

  // The taxi boosts off: every agent takes its start (cars hold there, pedestrians walk). Only the
  // stage's first boost does this; a re-boost for the next passenger leaves the traffic running.
  void LoadTrafficInfo();
  // The boost is complete: the cars drive.
  void StartTrafficInfo(const Vector3& taxiPos);
  void PauseTrafficInfo();
  // The run is over: every agent goes (coins and markers stay).
  void ClearTrafficInfo();

  // The line's cars and pedestrians are made at their start waypoints, facing the next one.
  int agentCount() const;

  static void Reflect(Reflector<TrafficManager>& r);

 private:
  GameObject* MakeAgent(const std::string& templatePath, WaypointPath* path, int startWaypoint, bool setSpeed);

  bool trafficLoaded_ = false;
};

}  // namespace fr
