/*
 * Fills a map on waking: agents for each traffic line of the active scene, then the taxi, then
 * coins where the stage has them. Agents become children of this object, and the later start,
 * move, pause and clear calls find them by walking those children for an AI component, so no
 * separate list has to be kept in step. The taxi hangs from this object's parent and stays out of
 * those walks.
 */
#include "world/TrafficManager.h"

#include <algorithm>
#include <string>

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/waypoints/WaypointMover.h"
#include "platform/waypoints/WaypointPath.h"
#include "world/AI.h"

namespace fr {

void TrafficManager::Reflect(Reflector<TrafficManager>& r) {
  r.Field("coinPrefab", &TrafficManager::coinPrefab)
      .Field("startObjs", &TrafficManager::startObjs)
      .Field("endObjs", &TrafficManager::endObjs)
      .Method("LoadTrafficInfo", &TrafficManager::LoadTrafficInfo)
      .Method("PauseTrafficInfo", &TrafficManager::PauseTrafficInfo)
      .Method("ClearTrafficInfo", &TrafficManager::ClearTrafficInfo);
}

FR_REGISTER(TrafficManager, Behaviour);

namespace {
// Pads to the form the Woman templates are named in: 3 gives "03", 12 stays "12".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Text that does not parse counts as 0, so a line with two unreadable counts simply gets no
// agents.
int ParseCount(const ConfigString& s) {
  int32_t n = 0;
  return ConfigClass::TryParseInt32(ConfigClass::Text(s), n) ? n : 0;
}

// Null means either no such object or an object without a path; callers treat both alike.
WaypointPath* FindPath(const std::string& name) {
  GameObject* go = GameObject::Find(name);
  return go ? go->GetComponent<WaypointPath>() : nullptr;
}
}  // namespace

void TrafficManager::Awake() {
  // Cars are triggers that move by script: they have nothing to say to the ground, and pairing
  // their volumes with the terrain mesh would only cost time.
  Physics::IgnoreLayerCollision(Constant::groundLayer, Constant::trafficCarLayer);
  InitTrafficInfo();
}

void TrafficManager::InitTrafficInfo() {
  InitAllNpcs();
  LoadTaxi();
  if (!GlobalStaticData::IsCrysh()) InitRoadObjects();
}

// `path` must not be null, as it is read unchecked. A template that cannot be loaded gives null,
// while an agent without a mover is logged but still kept and returned.
GameObject* TrafficManager::MakeAgent(const std::string& templatePath, WaypointPath* path, int startWaypoint, bool setSpeed) {
  auto prefab = Resources::LoadPrefab(templatePath);
  if (!prefab) {
    Log::Error("TrafficManager: no template " + templatePath + " for line " + path->gameObject()->name());
    return nullptr;
  }
  const int w = path->waypointCount();
  // The inner max keeps the upper bound from reaching -1 on an empty path; std::clamp needs low <=
  // high.
  const int start = std::clamp(startWaypoint, 0, std::max(w - 1, 0));
  const Vector3 at = path->WaypointPosition(start);
  const Vector3 ahead = path->WaypointPosition(start + 1) - at;
  const Vector3 flat{ahead.x, 0.0f, ahead.z};
  // Height is left out so agents stand upright on slopes. Waypoints that coincide on the ground
  // plane give no direction to look in, hence the identity; the limit is on the squared length, so
  // it means 0.001 units.
  const Quaternion facing = flat.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(flat, Vector3::up()) : Quaternion::identity();
  GameObject* agent = Instantiate(*prefab, at, facing, transform());
  if (!agent) return nullptr;
  if (WaypointMover* mover = agent->GetComponent<WaypointMover>()) {
    mover->path = path;
    // Traffic has to wait for LoadTrafficInfo and StartTrafficInfo, so the mover must not set off
    // by itself.
    mover->startAutomatically = false;
    // Car lines ask for this speed; pedestrians keep the one in their template.
    if (setSpeed) mover->speed = 7;
    mover->startWaypoint = start;
  } else {
    Log::Error("TrafficManager: template " + templatePath + " has no waypoint mover");
  }
  return agent;
}

void TrafficManager::InitAllNpcs() {
  const std::string& scene = SceneManager::activeSceneName();
  for (const auto& [key, row] : GlobalStaticData::dicNpcLine) {
    // Keys are the scene, '&' and the line's name: with scene "Map1" active, "Map1&npccar_01"
    // leads to the path object "npccar_01". Rows of other scenes are passed over without a log.
    const size_t amp = key.find('&');
    if (amp == std::string::npos || key.substr(0, amp) != scene || !row) continue;
    const std::string name = key.substr(amp + 1);
    // On car lines the first count is the cars made from NpcCar1 and the second those with a
    // random template; pedestrian lines use only the sum.
    const int f = ParseCount(row->num1), r = ParseCount(row->num2);
    const int total = f + r;
    if (total <= 0) continue;
    WaypointPath* path = FindPath(name);
    if (!path) {
      Log::Error("TrafficManager: traffic line " + name + " has no path object in " + scene);
      continue;
    }
    const int w = path->waypointCount();
    if (w <= 0) {
      Log::Error("TrafficManager: traffic line " + name + " has no waypoints");
      continue;
    }
    if (name.find("npccar") != std::string::npos) {
      // Spreads the starts along the line: 20 waypoints and 4 cars give 18 / 4 = 4, so they start
      // at 0, 4, 8 and 12. With more cars than w - 2 the spacing is 0 and all start at waypoint 0.
      const int spacing = std::max((w - 2) / total, 0);
      for (int k = 0; k < total; ++k) {
        // Range leaves out its upper bound, so the + 1 lets the draw reach carCount.
        const std::string tpl =
            k < f ? "Prefabs/Cars/NpcCar1" : "Prefabs/Cars/NpcCar" + std::to_string(Random::Range(1, Constant::carCount + 1));
        MakeAgent(tpl, path, k * spacing, true);
      }
    } else {
      for (int k = 0; k < total; ++k) {
        const std::string tpl = Random::Range(0, 2) == 1
                                    ? "Prefabs/Peo/Woman" + TwoDigits(Random::Range(1, Constant::womanCount + 1))
                                    : "Prefabs/Peo/Man04";
        // The integer division comes first: 10 waypoints and 3 walkers give steps of 3, so starts
        // at 0, 3 and 6.
        MakeAgent(tpl, path, (w / total) * k, false);
      }
    }
  }
}

GameObject* TrafficManager::LoadTaxi() {
  const std::string fallback = "Prefabs/Cars/Play/KnematicCar1";
  std::string path = fallback;
  auto& profile = PlayerPersistentData::Instance();
  if (const auto* car = profile.CurrentCar()) {
    if (auto cfg = GlobalStaticData::GetCarStaticData(car->carId, car->lv); cfg && !ConfigClass::IsNullOrEmpty(cfg->model)) {
      path = "Prefabs/Cars/Play/KnematicCar" + *cfg->model;
    }
  }
  auto prefab = Resources::LoadPrefab(path);
  // Tries the fallback only when a different template failed, so a missing fallback is not loaded
  // twice.
  if (!prefab && path != fallback) {
    Log::Error("TrafficManager: no taxi template " + path + "; using " + fallback);
    prefab = Resources::LoadPrefab(fallback);
  }
  if (!prefab) {
    Log::Error("TrafficManager: no taxi template " + path);
    return nullptr;
  }
  GameObject* taxi = Instantiate(*prefab, Vector3::zero(), Quaternion::identity(), transform()->parent());
  if (taxi) taxi->SetName("Taxi");
  return taxi;
}

void TrafficManager::InitRoadObjects() {
  // Taking the smaller of the two counts keeps the random index below inside coinPrefab.
  const int templates = std::min<int>(Constant::coinCount, static_cast<int>(coinPrefab.size()));
  if (templates <= 0) return;
  // This counts the rows of all scenes, so it is only an upper limit on the line numbers to try;
  // numbers without a path object here are skipped. Number 9 looks for "npccar_09", 10 for
  // "npccar_10".
  const int lines = static_cast<int>(GlobalStaticData::dicNpcLine.size());
  for (int i = 1; i <= lines; ++i) {
    WaypointPath* path = FindPath((i <= 9 ? "npccar_0" : "npccar_") + std::to_string(i));
    if (!path) continue;
    const std::vector<Vector3> points = path->WaypointPositions();
    for (size_t k : {0u, 3u, 6u}) {
      if (k >= points.size()) break;  // a short line gets the coins it has room for
      const std::string& tpl = coinPrefab[static_cast<size_t>(Random::Range(0, templates))];
      auto prefab = Resources::LoadPrefab(tpl);
      if (!prefab) {
        Log::Error("TrafficManager: no coin template " + tpl);
        return;
      }
      Instantiate(*prefab, points[k] - Vector3{0, 1, 0}, Quaternion::identity(), transform());
    }
  }
}

void TrafficManager::LoadTrafficInfo() {
  // Nothing in this class resets the flag, so later calls do nothing for the object's whole life.
  if (trafficLoaded_) return;
  trafficLoaded_ = true;
  // Walks a copy of the child list, here and in the calls below, so an agent that changes the
  // children while being handled cannot invalidate the loop.
  for (Transform* c : std::vector<Transform*>(transform()->children())) {
    if (AI* ai = c->gameObject()->GetComponent<AI>()) ai->StartLoad();
  }
}

void TrafficManager::StartTrafficInfo(const Vector3& taxiPos) {
  for (Transform* c : std::vector<Transform*>(transform()->children())) {
    if (AI* ai = c->gameObject()->GetComponent<AI>()) ai->StarMove(taxiPos);
  }
}

void TrafficManager::PauseTrafficInfo() {
  for (Transform* c : std::vector<Transform*>(transform()->children())) {
    if (AI* ai = c->gameObject()->GetComponent<AI>()) ai->PauseMove();
  }
}

void TrafficManager::ClearTrafficInfo() {
  for (Transform* c : std::vector<Transform*>(transform()->children())) {
    if (c->gameObject()->GetComponent<AI>()) Destroy(c->gameObject());
  }
}

int TrafficManager::agentCount() const {
  int n = 0;
  for (Transform* c : transform()->children()) {
    GameObject* go = c->gameObject();
    // Agents already destroyed but still listed as children must not be counted.
    if (go->alive() && go->GetComponent<AI>()) ++n;
  }
  return n;
}

GameObject* TrafficManager::GetCurStartOrEndObj(int index, bool isStart) {
  std::vector<GameObject*>& objs = isStart ? startObjs : endObjs;
  // An empty slot is refused like an index outside the set, and before any marker is touched.
  if (index < 1 || index > static_cast<int>(objs.size()) || !objs[static_cast<size_t>(index - 1)]) {
    Log::Error(std::string("GetCurStartOrEndObj: no ") + (isStart ? "start" : "destination") + " marker " +
               std::to_string(index) + " (the stage has " + std::to_string(objs.size()) + ")");
    return nullptr;
  }
  // The picked marker is switched off with the rest, so one that was already active goes off and
  // on again.
  for (GameObject* o : objs) {
    if (o) o->SetActive(false);
  }
  GameObject* picked = objs[static_cast<size_t>(index - 1)];
  picked->SetActive(true);
  return picked;
}

}  // namespace fr
