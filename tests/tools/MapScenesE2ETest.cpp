// The generated maps and templates as the game meets them: the map checker over every shipped
// map (with the stage and line tables), each map scene loaded headless with the objects the
// game's code looks up by name, and the player's taxi made from its template and dropped at
// every stage's start marker.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "platform/waypoints/WaypointPath.h"
#include "world/RoadManager.h"
#include "world/SampleMeshHeight.h"
#include "support/Launch.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace fr {
namespace {

json MapList() {
  std::ifstream in(fs::path(FR_SOURCE_DIR) / "assets/maps.json");
  return json::parse(in);
}

template <class T>
std::vector<std::shared_ptr<T>> Table(const char* name) {
  std::ifstream in(fs::path(FR_BINARY_DIR) / "assets/Config" / (std::string(name) + ".msconfig"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
  std::vector<std::shared_ptr<T>> rows;
  if (!r) return rows;
  for (const auto& row : *r.list) {
    if (auto t = std::dynamic_pointer_cast<T>(row)) rows.push_back(t);
  }
  return rows;
}

// By path from a root object, inactive objects too (the stage set-up hides the arrow and the
// markers of other trips).
GameObject* FindAny(const std::string& path) {
  const size_t slash = path.find('/');
  for (GameObject* r : World::Get().roots()) {
    if (r->name() != path.substr(0, slash)) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

int Int(const ConfigString& s) {
  int v = 0;
  ConfigClass::TryParseInt32(ConfigClass::Text(s), v);
  return v;
}

// Error and warning lines while alive.
class Problems {
 public:
  Problems() {
    id_ = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level != LogLevel::Info) lines_.push_back(line);
    });
  }
  ~Problems() { Log::RemoveSink(id_); }
  // Lines that are not about a class the game has not registered yet, or a scene field that
  // such a class does not take yet (parts of the game still being written: the loader skips
  // them until they exist). Any other line is a mismatch between the generated files and the
  // game.
  std::vector<std::string> Real() const {
    // Fields the generated files set that the game's classes are still to take.
    static const char* const kPending[] = {"class TrafficManager has no field \"coinPrefab\"",
                                           "class PassengerManager has no field \"passengerArray\"",
                                           "class PlayerPerson has no field \"driverPos\""};
    std::vector<std::string> out;
    for (const std::string& l : lines_) {
      const size_t k = l.find("unknown component class \"");
      if (k != std::string::npos) {
        const size_t from = k + 25, to = l.find('"', from);
        if (!ClassRegistry::Find(l.substr(from, to - from))) continue;
      }
      bool pending = false;
      for (const char* p : kPending) pending |= l.find(p) != std::string::npos;
      if (pending) {
        std::printf("pending: %s\n", l.c_str());
        continue;
      }
      out.push_back(l);
    }
    return out;
  }
  std::set<std::string> Unregistered() const {
    std::set<std::string> out;
    for (const std::string& l : lines_) {
      const size_t k = l.find("unknown component class \"");
      if (k == std::string::npos) continue;
      const size_t from = k + 25;
      out.insert(l.substr(from, l.find('"', from) - from));
    }
    return out;
  }

 private:
  int id_;
  std::vector<std::string> lines_;
};

class MapScenesE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    GlobalStaticData::ResetStatics();
    Log::SetStderr(false);
    Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
  }
  void TearDown() override {
    World::Reset();
    GlobalStaticData::ResetStatics();
    Resources::SetRoots({});
    Log::SetStderr(true);
  }
};

TEST_F(MapScenesE2ETest, TheMapCheckerPassesEveryShippedMap) {
  using fr::test::Quote;
  const std::string bin = FR_BINARY_DIR, src = FR_SOURCE_DIR;
  const fr::test::ToolRun r =
      fr::test::RunTool("tools/mapgen/mapgen", "--check --config " + Quote(bin + "/assets/Config") + " " +
                                                   Quote(src + "/assets/maps.json") + " " + Quote(src + "/assets/Resources") +
                                                   " " + Quote(bin + "/assets/Resources"));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST_F(MapScenesE2ETest, EveryMapLoadsWithTheObjectsTheGameLooksFor) {
  const json list = MapList();
  const auto stages = Table<ConfigStage>("ConfigStage");
  for (const json& m : list["maps"]) {
    const std::string name = m["name"];
    SCOPED_TRACE(name);
    World::Reset();
    // A stage of this map is selected, as the stage select does before the map loads.
    GlobalStaticData::curStageConfig = nullptr;
    for (const auto& st : stages) {
      if (ConfigClass::Text(st->map) == name) {
        GlobalStaticData::curStageConfig = st;
        break;
      }
    }
    ASSERT_NE(GlobalStaticData::curStageConfig, nullptr) << "no stage plays " << name;
    Problems problems;
    ASSERT_TRUE(SceneManager::LoadSceneNow(name));
    World::Get().Step(0.02f);
    for (const std::string& l : problems.Real()) ADD_FAILURE() << l;
    std::string pending;
    for (const std::string& c : problems.Unregistered()) pending += " " + c;
    std::printf("[ %s ] components of classes not in this build yet:%s\n", name.c_str(), pending.c_str());

    // The road network, every road and crossing accepted.
    RoadNetwork* net = RoadNetwork::Open();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->gameObject()->name(), "Road Network");
    EXPECT_EQ(net->roads().size(), m["roads"].size());
    const int grid = m["grid"]["cols"].get<int>() * m["grid"]["rows"].get<int>();
    EXPECT_EQ(static_cast<int>(net->crossings().size()), grid);
    EXPECT_EQ(static_cast<int>(GameObject::Find("Road Network/Connection Objects")->transform()->childCount()), grid);
    for (Crossing* c : net->crossings()) EXPECT_EQ(c->armCount(), 4) << c->name();
    for (const json& r : m["roads"]) {
      Road* road = net->FindRoad(r["name"].get<std::string>());
      ASSERT_NE(road, nullptr) << r["name"];
      EXPECT_TRUE(road->accepted());
      EXPECT_NE(road->StartCrossing(), nullptr);
      EXPECT_NE(road->EndCrossing(), nullptr);
    }

    // The road manager: on the stage's start road, every crossing a volume with an arrow.
    auto* manager = net->gameObject()->GetComponent<RoadManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->m_road.get(), nullptr);
    EXPECT_EQ(manager->m_road->name(), ConfigClass::Text(GlobalStaticData::curStageConfig->guset1_roadid));
    for (Crossing* c : net->crossings()) {
      EXPECT_EQ(c->gameObject()->tag(), "Cross") << c->name();
      EXPECT_NE(c->GetComponent<BoxCollider>(), nullptr) << c->name();
      EXPECT_NE(c->transform()->Find("ArrowCross(Clone)"), nullptr) << c->name();
    }
    // Every way through every crossing, chosen by the road manager itself: onto another road,
    // which then runs away from the crossing, corners included. A corner is always a turn,
    // called the way it bends, whatever the drift held.
    for (Crossing* c : net->crossings()) {
      int connected = 0;
      for (int a = 0; a < 4; ++a) connected += c->arm(a).connected();
      for (int a = 0; a < 4; ++a) {
        Road* in = c->arm(a).road.get();
        if (!c->arm(a).connected()) continue;
        for (int drift = 0; drift < 3; ++drift) {
          const bool isDraft = drift > 0, isLeft = drift == 1;
          manager->m_road.reset(in);
          manager->m_isReverse = in->StartCrossing() == c;  // heading for this crossing
          manager->TaxiGoEndRoad(isDraft, isLeft, nullptr);
          const std::string what = c->name() + " from " + in->name() + " drift " + std::to_string(drift);
          EXPECT_EQ(manager->eps.get(), c) << what;
          Road* out = manager->m_road.get();
          ASSERT_NE(out, nullptr) << what;
          ASSERT_NE(out, in) << what << " leads back onto the same road";
          EXPECT_EQ(manager->m_isReverse ? out->EndCrossing() : out->StartCrossing(), c) << what;
          if (connected == 2 && a / 2 != manager->GetRoadIndexByName(c, out->roadName()) / 2) {
            const RoadInfo info = manager->GetTheRoadInfo();
            EXPECT_TRUE(info.isCanDraft) << what;
            // Called the way the corner bends, seen from the road the taxi came in on.
            const Vector3 at = c->transform()->position();
            const Vector3 inNear = in->StartCrossing() == c ? in->centerPoints.front() : in->centerPoints.back();
            const Vector3 outNear = manager->m_isReverse ? out->centerPoints.back() : out->centerPoints.front();
            const Vector3 heading = at - inNear, away = outNear - at;
            EXPECT_EQ(info.isThreeDraftLeft, away.x * -heading.z + away.z * heading.x > 0.0f) << what;
            EXPECT_EQ(info.isThreeRandomDraft, !(isDraft && isLeft == info.isThreeDraftLeft)) << what;
          }
        }
      }
    }

    // The ground under the roads, as the taxi's height sampler reads it.
    GameObject* terrain = GameObject::Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->tag(), "Terrain");
    auto* sampler = terrain->GetComponent<SampleMeshHeight>();
    ASSERT_NE(sampler, nullptr);
    ASSERT_NE(sampler->tree(), nullptr) << "the sampler indexes its mesh when it wakes";
    for (Road* road : net->roads()) {
      const Vector3 mid = (road->centerPoints[road->centerPoints.size() / 2] + road->centerPoints[road->centerPoints.size() / 2 + 1]) * 0.5f;
      EXPECT_NEAR(sampler->SampleHeight(mid + Vector3{0.3f, 0, 0.3f}), mid.y, 0.06f) << road->name();
    }

    for (const char* path : {"Traffic", "Passenger", "PlayerCamera"}) EXPECT_NE(GameObject::Find(path), nullptr) << path;
    // The road manager hides the camera arrow until the taxi sets off.
    ASSERT_NE(GameObject::Find("PlayerCamera"), nullptr);
    EXPECT_NE(GameObject::Find("PlayerCamera")->transform()->Find("PlayerArrow/Arrow"), nullptr);
    EXPECT_EQ(manager->goArrow.get(), GameObject::Find("PlayerCamera")->transform()->Find("PlayerArrow")->gameObject());
    // The traffic manager made the taxi from the car template, and the controller placed it.
    ASSERT_NE(FindAny("Taxi"), nullptr) << "the traffic manager makes the taxi";
    // The passengers ride in it: their spawner is the taxi model's back seat, not a place on the map.
    GameObject* seat = GameObject::Find("Passenger");
    ASSERT_NE(seat, nullptr);
    ASSERT_NE(seat->transform()->parent(), nullptr);
    EXPECT_EQ(seat->transform()->parent()->gameObject()->name(), "TaxiModel");
    for (const char* n : {"VornShap0", "VornShap1", "VornShap2", "VornShap3", "VornShapSelf"}) {
      GameObject* g = GameObject::Find(n);
      ASSERT_NE(g, nullptr) << n;
      EXPECT_NE(g->GetComponent<Shape>(), nullptr) << n;
    }
    for (const json& s : m["startMarkers"]) {
      GameObject* g = FindAny("Markers/StartMarkers/start_" + std::to_string(s["index"].get<int>()));
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->tag(), "RoadStart");
    }
    for (const json& e : m["endMarkers"]) {
      const std::string path = "Markers/EndMarkers/end_" + std::to_string(e["index"].get<int>());
      GameObject* g = FindAny(path);
      ASSERT_NE(g, nullptr) << path;
      EXPECT_EQ(g->tag(), "RoadEnd");
      EXPECT_NE(g->transform()->Find("ArrowEnd"), nullptr) << path;
    }
    for (const char* kind : {"carLines", "peopleLines"}) {
      for (const json& l : m[kind]) {
        GameObject* g = GameObject::Find(l["name"].get<std::string>());
        ASSERT_NE(g, nullptr) << l["name"];
        auto* path = g->GetComponent<WaypointPath>();
        ASSERT_NE(path, nullptr);
        EXPECT_GE(path->waypointCount(), l["minWaypoints"].get<int>()) << l["name"];
      }
    }
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("NpcFly").size(), m["ramps"].size());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("RoadObstacle").size(), m["obstacles"].size());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Guide").size(), m["guideMarkers"].size());
    for (const json& g : m["guideMarkers"]) EXPECT_NE(GameObject::Find(g["name"].get<std::string>()), nullptr) << g["name"];

  }
}

TEST_F(MapScenesE2ETest, ATaxiFromItsTemplateSettlesAtEveryStageStart) {
  const auto stages = Table<ConfigStage>("ConfigStage");
  ASSERT_FALSE(stages.empty());
  std::set<std::string> models;
  for (const auto& car : Table<ConfigCar>("ConfigCar")) models.insert(ConfigClass::Text(car->model));
  ASSERT_FALSE(models.empty());
  std::set<std::string> modelsTried;
  for (const auto& stage : stages) {
    const std::string map = ConfigClass::Text(stage->map), id = ConfigClass::Text(stage->id);
    SCOPED_TRACE("stage " + id + " on " + map);
    World::Reset();
    GlobalStaticData::curStageConfig = stage;
    ASSERT_TRUE(SceneManager::LoadSceneNow(map));
    World::Get().Step(0.02f);
    // The traffic manager made the selected car's taxi; this test tries every car model instead.
    if (GameObject* made = FindAny("Taxi")) Destroy(made);
    World::Get().Step(0.02f);
    GameObject* marker = GameObject::Find("Markers/StartMarkers/start_" + std::to_string(Int(stage->guest1_start)));
    ASSERT_NE(marker, nullptr);
    Road* road = RoadNetwork::Open()->FindRoad(ConfigClass::Text(stage->guset1_roadid));
    ASSERT_NE(road, nullptr);
    auto* sampler = GameObject::Find("Terrain")->GetComponent<SampleMeshHeight>();
    // Every car model once, then the first one.
    std::string model = *models.begin();
    for (const std::string& m : models) {
      if (!modelsTried.count(m)) {
        model = m;
        break;
      }
    }
    modelsTried.insert(model);
    auto prefab = Resources::LoadPrefab("Prefabs/Cars/Play/KnematicCar" + model);
    ASSERT_NE(prefab, nullptr) << model;
    // As the taxi controller places it: at the marker, 3 units above the ground under it.
    const Vector3 m = marker->transform()->position();
    const Vector3 start{m.x, sampler->SampleHeight(m) + 3.0f, m.z};
    Problems problems;
    GameObject* taxi = Instantiate(*prefab, start, marker->transform()->rotation());
    ASSERT_NE(taxi, nullptr);
    for (const std::string& l : problems.Real()) {
      if (l.find("KnematicCar") != std::string::npos) ADD_FAILURE() << l;
    }
    taxi->SetName("Taxi");
    for (int i = 0; i < 150; ++i) World::Get().Step(0.02f);
    const Vector3 p = taxi->transform()->position();
    int grounded = 0;
    for (auto* w : taxi->GetComponentsInChildren<WheelCollider>()) grounded += w->isGrounded();
    EXPECT_GE(grounded, 3) << "model " << model << " at " << p;
    EXPECT_NEAR(p.y, sampler->SampleHeight(p), 1.2f) << "model " << model;
    // Still on the start road, near the marker, in a lane.
    size_t nearest = 0;
    for (size_t k = 0; k < road->centerPoints.size(); ++k) {
      if (Vector3::Distance(road->centerPoints[k], p) < Vector3::Distance(road->centerPoints[nearest], p)) nearest = k;
    }
    EXPECT_LT(Vector3::Distance(Vector3{p.x, 0, p.z}, Vector3{start.x, 0, start.z}), 3.0f);
    EXPECT_LT(Vector3::Distance(road->centerPoints[nearest], p), road->roadWidth * 0.5f + 1.0f);
  }
  EXPECT_EQ(modelsTried.size(), std::min(models.size(), stages.size()));
}

}  // namespace
}  // namespace fr
