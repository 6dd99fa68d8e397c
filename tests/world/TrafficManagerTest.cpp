// The traffic of a stage: agents made from the configured lines at their start waypoints,
// coins along the car lines, bad lines and templates logged while the rest is made, the agents'
// run (hold, drive, pause, clear) and their reactions to hits, on the flat ground of a small
// world with templates written to a temporary resource folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigNpcLine.h"
#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Animation.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/waypoints/WaypointMover.h"
#include "platform/waypoints/WaypointPath.h"
#include "world/AICar.h"
#include "world/AIPeople.h"
#include "world/TrafficManager.h"
#include "support/TempDir.h"
#include "support/WorldTest.h"

using namespace fr;
using namespace fr::test;
using CarState = Constant::NPCCarState;
using PeoState = Constant::NPCPeoState;

namespace {

const char* kCar = R"({"name": "NpcCar", "tag": "NpcSmallCar", "components": [
  {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
  {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.7, 0], "size": [2, 1.4, 4]},
  {"type": "WaypointMover", "speed": 3, "startAutomatically": false},
  {"type": "AICar"}],
  "children": [{"name": "Model"}]})";
const char* kPerson = R"({"name": "Person", "tag": "NpcPeople", "components": [
  {"type": "WaypointMover", "speed": 1.6, "startAutomatically": false},
  {"type": "Animation", "clips": [{"name": "npc_dodge", "length": 0.6}], "playAutomatically": false},
  {"type": "AIPeople", "ani": {"ref": "."}}]})";
const char* kCoin = R"({"name": "Gold0", "tag": "NpcGold", "components": [
  {"type": "SphereCollider", "isTrigger": true, "radius": 1.2}]})";

class TrafficTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    logSink_ = Log::AddSink([this](LogLevel, const std::string& line) { log_.emplace_back(line); });
    Random::InitState(3);
    oldRoots_ = Resources::Roots();
    for (int n = 1; n <= 3; ++n) dir_.Write("Prefabs/Cars/NpcCar" + std::to_string(n) + ".json", kCar);
    for (const char* p : {"Woman01", "Woman02", "Man04"}) dir_.Write(std::string("Prefabs/Peo/") + p + ".json", kPerson);
    dir_.Write("Prefabs/Gold/Gold0.json", kCoin);
    Resources::SetRoots({dir_.path()});
    Resources::UnloadUnused();
  }
  void TearDown() override {
    World::Reset();
    Resources::SetRoots(oldRoots_);
    Resources::UnloadUnused();
    Log::RemoveSink(logSink_);
    WorldTest::TearDown();
  }

  // A line of `n` waypoints 10 apart along +z at x, 1 above the ground.
  static GameObject* Line(const std::string& name, int n, float x = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<WaypointPath>();
    for (int k = 0; k < n; ++k) {
      GameObject* wp = GameObject::Create("wp_" + std::to_string(k), go->transform());
      wp->transform()->SetPosition({x, 1.0f, 10.0f * static_cast<float>(k)});
    }
    return go;
  }
  static void Configure(const std::string& line, int num1, int num2) {
    auto row = std::make_shared<ConfigNpcLine>();
    row->id = line;
    row->num1 = std::to_string(num1);
    row->num2 = std::to_string(num2);
    GlobalStaticData::dicNpcLine.Set(SceneManager::activeSceneName() + "&" + line, row);
  }
  // Flat ground "Terrain" at y 0 with a collider, 400 wide.
  static void Ground() {
    GameObject* g = GameObject::Create("Terrain");
    g->SetTag("Terrain");
    auto* mc = g->AddComponent<MeshCollider>();
    mc->SetMesh({{-200, 0, -200}, {-200, 0, 400}, {200, 0, 400}, {200, 0, -200}}, {0, 1, 2, 0, 2, 3});
  }
  TrafficManager* MakeTraffic(bool crush = false) {
    auto stage = std::make_shared<ConfigStage>();
    stage->type = crush ? "3" : "1";
    GlobalStaticData::curStageConfig = stage;
    GameObject* root = GameObject::Create("Stage");
    GameObject* t = GameObject::Create("Traffic", root->transform());
    auto* tm = t->AddComponent<TrafficManager>();  // wakes at once: populates the world
    return tm;
  }
  // On flat ground: a car line of 20 waypoints with `cars` cars and a pavement line beside it
  // with `people` pedestrians.
  TrafficManager* Street(int cars, int people) {
    Ground();
    Line("npccar_01", 20);
    Line("walk_01", 20, 30);
    Configure("npccar_01", cars, 0);
    Configure("walk_01", people, 0);
    return MakeTraffic();
  }
  template <class T>
  static std::vector<T*> Agents(TrafficManager* tm) {
    std::vector<T*> out;
    for (Transform* c : tm->transform()->children()) {
      if (T* a = c->gameObject()->GetComponent<T>(); a && c->gameObject()->alive()) out.push_back(a);
    }
    return out;
  }
  static std::vector<GameObject*> Coins(TrafficManager* tm) {
    std::vector<GameObject*> out;
    for (Transform* c : tm->transform()->children()) {
      if (c->gameObject()->CompareTag("NpcGold")) out.push_back(c->gameObject());
    }
    return out;
  }
  static void Step(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir_;
  std::vector<std::string> oldRoots_;
  std::vector<std::string> log_;
  int logSink_ = 0;
};

}  // namespace

TEST_F(TrafficTest, LinesPlaceTheirAgentsAtTheStartWaypoints) {
  struct Case {
    const char* line;
    int waypoints, num1, num2;
    std::vector<int> starts;
  };
  const std::vector<Case> cases = {
      {"npccar_01", 18, 1, 3, {0, 4, 8, 12}},  // spacing (18 - 2) / 4
      {"npccar_02", 9, 0, 2, {0, 3}},
      {"npccar_03", 3, 2, 2, {0, 0, 0, 0}},    // too short for any spacing
      {"walk_01", 10, 1, 2, {0, 3, 6}},        // (10 / 3) x k
      {"walk_02", 4, 0, 0, {}},                // nothing configured
  };
  float x = 0;
  for (const Case& c : cases) {
    Line(c.line, c.waypoints, x);
    x += 50;
    Configure(c.line, c.num1, c.num2);
  }
  TrafficManager* tm = MakeTraffic();
  std::vector<WaypointMover*> movers;
  for (Transform* t : tm->transform()->children()) {
    if (auto* m = t->gameObject()->GetComponent<WaypointMover>()) movers.push_back(m);
  }
  size_t next = 0;
  for (const Case& c : cases) {
    for (int start : c.starts) {
      ASSERT_LT(next, movers.size()) << c.line;
      WaypointMover* m = movers[next++];
      EXPECT_EQ(m->path->gameObject()->name(), c.line);
      EXPECT_EQ(m->startWaypoint, start) << c.line;
      EXPECT_FALSE(m->startAutomatically);
      const bool car = std::string(c.line).find("npccar") != std::string::npos;
      EXPECT_FLOAT_EQ(m->speed, car ? 7.0f : 1.6f) << c.line;  // pedestrians keep the template's
      // Made where they start, not in a heap at the traffic root.
      const Vector3 at = m->path->WaypointPosition(start);
      EXPECT_NEAR(m->transform()->position().z, at.z, 1e-3f) << c.line;
      EXPECT_EQ(m->transform()->gameObject()->layer(), car ? Constant::trafficCarLayer : 0);
    }
  }
  EXPECT_EQ(next, movers.size());
  EXPECT_EQ(tm->agentCount(), 13);
}

TEST_F(TrafficTest, CoinsLieBelowTheFirstWaypointsOfTheNumberedCarLines) {
  Line("npccar_01", 12);
  Line("npccar_02", 5, 50);  // short: only the waypoints it has
  Line("walk_01", 12, 100);
  Configure("npccar_01", 0, 0);
  Configure("npccar_02", 0, 0);
  Configure("walk_01", 0, 0);
  TrafficManager* tm = MakeTraffic();
  tm->coinPrefab = {"Prefabs/Gold/Gold0"};
  tm->InitRoadObjects();
  std::vector<Vector3> at;
  for (GameObject* c : Coins(tm)) at.push_back(c->transform()->position());
  const std::vector<Vector3> want = {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {50, 0, 0}, {50, 0, 30}};
  ASSERT_EQ(at.size(), want.size());
  for (size_t i = 0; i < at.size(); ++i) EXPECT_LT(Vector3::Distance(at[i], want[i]), 1e-3f) << i;
  // A manager with no coin templates lays none, and in crush mode none are laid at all.
  tm->coinPrefab.clear();
  tm->InitRoadObjects();
  EXPECT_EQ(Coins(tm).size(), want.size());
  World::Reset();
  Line("npccar_01", 12);
  Configure("npccar_01", 0, 0);
  EXPECT_TRUE(Coins(MakeTraffic(true)).empty());
}

TEST_F(TrafficTest, BadLinesAndTemplatesAreLoggedByNameAndTheRestIsMade) {
  Line("npccar_01", 10);
  Line("npccar_02", 0, 50);  // no waypoints
  Line("walk_01", 10, 100);
  Configure("npccar_01", 2, 0);
  Configure("npccar_02", 1, 0);
  Configure("npccar_09", 1, 1);  // no path object in the scene
  Configure("walk_01", 2, 0);
  GlobalStaticData::dicNpcLine.Set("other_map&npccar_01", GlobalStaticData::dicNpcLine["&npccar_01"]);
  std::filesystem::remove(dir_.Join("Prefabs/Peo/Man04.json"));
  std::filesystem::remove(dir_.Join("Prefabs/Peo/Woman01.json"));
  std::filesystem::remove(dir_.Join("Prefabs/Peo/Woman02.json"));
  TrafficManager* tm = MakeTraffic();
  EXPECT_EQ(Agents<AICar>(tm).size(), 2u);
  EXPECT_TRUE(Agents<AIPeople>(tm).empty());
  EXPECT_TRUE(Logged("npccar_02 has no waypoints"));
  EXPECT_TRUE(Logged("npccar_09 has no path object"));
  EXPECT_TRUE(Logged("for line walk_01"));
}

TEST_F(TrafficTest, AgentsHoldAtTheBoostDriveAfterItAndNeverSinkOrComeBackWhenHit) {
  TrafficManager* tm = Street(3, 1);
  Step(2);
  auto cars = Agents<AICar>(tm);
  auto people = Agents<AIPeople>(tm);
  ASSERT_EQ(cars.size(), 3u);
  ASSERT_EQ(people.size(), 1u);
  for (AICar* c : cars) {
    EXPECT_EQ(c->carState, CarState::Idel);
    EXPECT_NEAR(c->transform()->position().y, 0.0f, 1e-3f);  // snapped from the waypoint height to the ground
  }
  tm->LoadTrafficInfo();
  const Vector3 held = cars[1]->transform()->position();
  Step(50);
  for (AICar* c : cars) EXPECT_EQ(c->carState, CarState::Destroy);
  EXPECT_LT(Vector3::Distance(cars[1]->transform()->position(), held), 1e-3f);  // held at its start
  EXPECT_EQ(people[0]->peoState, PeoState::Moving);
  EXPECT_TRUE(people[0]->sm->isMoving());
  // Held for the boost, a car cannot be hit.
  cars[0]->BeHit(nullptr, 0.2f, false);
  EXPECT_FALSE(cars[0]->isHit());
  EXPECT_FALSE(cars[0]->BeHitFly(nullptr, false));

  tm->StartTrafficInfo({});
  for (AICar* c : cars) EXPECT_EQ(c->carState, CarState::Moving);
  Step(50);
  EXPECT_GT(cars[1]->transform()->position().z, held.z + 2.0f);
  cars[0]->BeHit(nullptr, 0.2f, true, {0, 0, 1});
  EXPECT_TRUE(cars[1]->BeHitFly(nullptr, false));
  cars[1]->BeHit(nullptr, 0.2f, true, {0, 0, 1});  // a second hit does nothing
  EXPECT_FALSE(cars[1]->BeHitFly(nullptr, false));
  // The next passenger's boost restarts nothing: hit cars stay out of play.
  tm->LoadTrafficInfo();
  tm->StartTrafficInfo({});
  EXPECT_EQ(cars[0]->carState, CarState::Destroy);
  EXPECT_EQ(cars[1]->carState, CarState::Destroy);
  EXPECT_EQ(cars[2]->carState, CarState::Moving);
  for (int i = 0; i < 100; ++i) {
    Step(1);
    for (Transform* t : tm->transform()->children()) {
      const Vector3 p = t->position();
      ASSERT_TRUE(p.IsFinite());
      ASSERT_GT(p.y, -0.01f);
    }
  }
  EXPECT_EQ(Agents<AICar>(tm).size(), 1u);  // both hit cars are gone after their tweens
  tm->PauseTrafficInfo();
  EXPECT_EQ(cars[2]->carState, CarState::Idel);
  EXPECT_TRUE(cars[2]->sm->isPaused());
  tm->ClearTrafficInfo();
  Step(1);
  EXPECT_EQ(tm->agentCount(), 0);
}

TEST_F(TrafficTest, HitReactionsOfCarsAndPedestrians) {
  TrafficManager* tm = Street(3, 1);
  tm->LoadTrafficInfo();
  tm->StartTrafficInfo({});
  Step(5);
  auto cars = Agents<AICar>(tm);
  ASSERT_EQ(cars.size(), 3u);
  ASSERT_EQ(Agents<AIPeople>(tm).size(), 1u);
  AIPeople* person = Agents<AIPeople>(tm)[0];
  ASSERT_TRUE(person->ani && person->sm);
  // The taxi stand-in: facing +z, upright.
  GameObject* taxi = GameObject::Create("Taxi");

  // Knocked aside toward the left of +z (-x): 5 out, settling back to 4, 5 forward, half a turn.
  const Vector3 p0 = cars[0]->transform()->position();
  const float yaw0 = cars[0]->transform()->eulerAngles().y;
  cars[0]->BeHit(taxi->transform(), 0.2f, true, {0, 0, 1});
  Step(10);  // 0.2 s: the first phase is over
  EXPECT_NEAR(cars[0]->transform()->position().x, p0.x - 5.0f, 0.05f);
  Step(24);  // 0.68 s: nearly through the second phase (0.5 s)
  const Ref<GameObject> first = cars[0]->gameObject();
  ASSERT_TRUE(first);
  EXPECT_NEAR(cars[0]->transform()->position().x, p0.x - 4.0f, 0.05f);
  EXPECT_NEAR(cars[0]->transform()->position().z, p0.z + 5.0f, 0.05f);
  EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(cars[0]->transform()->eulerAngles().y, yaw0)), 180.0f, 1.0f);
  Step(3);
  EXPECT_FALSE(first);

  // Sent flying: 8 up, and 8 forward in a special move.
  struct Fly {
    bool special;
    Vector3 by;
  };
  int k = 1;
  for (const Fly f : {Fly{false, {0, 8, 0}}, Fly{true, {0, 8, 8}}}) {
    AICar* car = cars[static_cast<size_t>(k++)];
    const Ref<GameObject> go = car->gameObject();
    const Vector3 from = car->transform()->position();
    ASSERT_TRUE(car->BeHitFly(taxi->transform(), f.special));
    Step(24);  // 0.48 s of the 0.5 s flight
    const Vector3 by = car->transform()->position() - from;
    EXPECT_NEAR(by.y, f.by.y, 0.3f);
    EXPECT_NEAR(by.z, f.by.z, 0.3f);
    Step(3);
    EXPECT_FALSE(go);
  }

  // A pedestrian touched twice dodges once: 3 aside, back over 2 s, then gone.
  const Ref<GameObject> walker = person->gameObject();
  const Vector3 before = person->transform()->localPosition();
  person->GoAway();
  EXPECT_EQ(person->peoState, PeoState::GoWay);
  EXPECT_NEAR(person->transform()->localPosition().x, before.x + 3.0f, 1e-3f);
  EXPECT_TRUE(person->sm->isStopped());
  EXPECT_TRUE(person->ani->IsPlaying("npc_dodge"));
  Step(10);
  person->GoAway();
  tm->LoadTrafficInfo();  // nor does a boost bring it back
  EXPECT_EQ(person->peoState, PeoState::GoWay);
  Step(95);
  EXPECT_FALSE(walker);
}

TEST_F(TrafficTest, BigCarHitsStopOrShakeAndCountForEightSeconds) {
  TrafficManager* tm = Street(2, 0);
  tm->LoadTrafficInfo();
  tm->StartTrafficInfo({});
  Step(5);
  auto cars = Agents<AICar>(tm);
  // A back hit only shakes; a front hit stops the car for good.
  cars[0]->BigCarBeHit(false, nullptr, true);
  cars[1]->BigCarBeHit(true, nullptr, true);
  EXPECT_TRUE(cars[0]->sm->isMoving());
  EXPECT_TRUE(cars[1]->sm->isStopped());
  tm->StartTrafficInfo({});
  EXPECT_TRUE(cars[1]->sm->isStopped());
  Step(150);  // 3 s
  cars[0]->BigCarBeHit(false, nullptr, false);
  Step(100);  // 5 s
  cars[0]->BigCarBeHit(false, nullptr, false);
  EXPECT_EQ(cars[0]->beTaxiHitTimes, 3);
  Step(160);  // 8.2 s after the first hit
  EXPECT_EQ(cars[0]->beTaxiHitTimes, 0);
  // The shake ends where it began (no roll left behind).
  EXPECT_NEAR(cars[0]->transform()->eulerAngles().z, 0.0f, 0.5f);
}
