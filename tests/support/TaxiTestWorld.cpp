/*
 * Builds a drivable scene in code and hashes the taxi's state. The TaxiTestWorld constructor opens
 * a world batch, lays the ground and creates the road network and the objects the taxi looks up.
 * The caller then adds roads and markers, then the taxi, and calls Finish to close the batch and
 * let the components wake. BuildPlusCity fills such a world with a fixed layout, while
 * AddTaxiSupport and AddTaxi also serve worlds built elsewhere.
 */
#include "support/TaxiTestWorld.h"

#include <cmath>
#include <cstring>

#include "core/ConfigCar.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "driving/PlayerCamera.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerPerson.h"
#include "driving/TaxiEngine.h"
#include "driving/TaxiModel.h"
#include "driving/WheelManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "support/RoadKit.h"
#include "support/TempDir.h"
#include "world/PassengerManager.h"
#include "world/RoadManager.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"

namespace fr::test {

// ---- Roads ----------------------------------------------------------------------------------

RoadBuilder::RoadBuilder() {
  // The network components go on before any road exists, which relies on an open batch to hold
  // back their waking until the roads are in place.
  root_ = GameObject::Create("Road Network");
  root_->AddComponent<RoadNetwork>();
  root_->AddComponent<RoadManager>();
  roads_ = GameObject::Create("Roads", root_->transform());
  crossings_ = GameObject::Create("Connection Objects", root_->transform());
}

Road* RoadBuilder::AddRoad(const std::string& name, const std::vector<Vector3>& center, float width) {
  return MakeRoad(roads_->transform(), name, center, width);
}

Road* RoadBuilder::AddStraightRoad(const std::string& name, const Vector3& from, const Vector3& to, float width,
                                   float spacing) {
  const float length = Vector3::Distance(from, to);
  // The spacing is approximate, since the segment count is rounded: 30 units at spacing 4 give
  // 7.5, so 8 segments of 3.75. At least one segment keeps the division below valid when both ends
  // coincide.
  const int segments = std::max(1, static_cast<int>(std::lround(length / spacing)));
  std::vector<Vector3> pts;
  for (int i = 0; i <= segments; ++i) pts.push_back(Vector3::Lerp(from, to, static_cast<float>(i) / segments));
  return AddRoad(name, pts, width);
}

Crossing* RoadBuilder::AddCrossing(const std::string& name, const Vector3& pos, const std::array<Road*, 4>& arms) {
  Crossing* c = MakeCrossing(crossings_->transform(), name, pos, static_cast<int>(arms.size()), Vector3(30, 10, 30));
  for (size_t i = 0; i < arms.size(); ++i) {
    // A null entry leaves its arm open but keeps its place, so later roads still get the arm
    // number of their position in the list.
    if (Road* r = arms[i]) {
      // The nearer end is joined, and a tie goes to the start. A road from z = 0 to 200 with the
      // crossing at z = 220 has distances 220 and 20, so its end is joined.
      const bool startNear =
          Vector3::Distance(r->centerPoints.front(), pos) <= Vector3::Distance(r->centerPoints.back(), pos);
      JoinArm(c, static_cast<int>(i), r, startNear);
    }
  }
  return c;
}

// Call this after the crossings are added: an end counts as free while it has no crossing, so an
// earlier call would also cap ends that are joined later.
void RoadBuilder::CapEnds(Road* road) {
  if (!road->startCrossing) {
    GameObject* cap = GameObject::Create(road->name() + " start", roads_->transform());
    cap->transform()->SetPosition(road->centerPoints.front());
    road->startConnection = cap;
  }
  if (!road->endCrossing) {
    GameObject* cap = GameObject::Create(road->name() + " end", roads_->transform());
    cap->transform()->SetPosition(road->centerPoints.back());
    road->endConnection = cap;
  }
}

// ---- The scene ------------------------------------------------------------------------------

TaxiTestWorld::TaxiTestWorld(float groundSize)
    : TaxiTestWorld(groundSize, [](float, float) { return 0.0f; }, 100.0f) {}

TaxiTestWorld::TaxiTestWorld(float groundSize, const std::function<float(float x, float z)>& height, float cell) {
  // The batch stays open when the constructor returns, and Finish closes it.
  World::Get().BeginBatch();

  // Ground: a grid of `cell`-unit squares (flat by default, 100-unit cells at height 0).
  GameObject* terrain = GameObject::Create("Terrain");
  // The count is cut to a whole number: 1600 / 100 gives 16 cells and 17 x 17 vertices from -800
  // to 800. Use a ground size that is a multiple of `cell`, because the grid starts at -half and a
  // remainder shortens its far side.
  const int cells = std::max(1, static_cast<int>(groundSize / cell));
  const float half = groundSize * 0.5f;
  std::vector<Vector3> v;
  std::vector<int> tri;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const float px = -half + cell * x, pz = -half + cell * z;
      v.emplace_back(px, height(px, pz), pz);
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const int i = z * (cells + 1) + x;
      // Both triangles wind the same way, clockwise seen from above, so the ground faces up. With
      // 16 cells, the first square gives 0, 17, 1 and 1, 17, 18.
      tri.insert(tri.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
    }
  }
  terrain->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(tri));
  terrain->AddComponent<SampleMeshHeight>();

  roads_ = std::make_unique<RoadBuilder>();
  traffic_ = AddTaxiSupport();
}

GameObject* TaxiTestWorld::AddStartMarker(const Vector3& pos) { return AddMarker(traffic_, pos, true); }

GameObject* TaxiTestWorld::AddGoalMarker(const Vector3& pos) { return AddMarker(traffic_, pos, false); }

TrafficManager* AddTaxiSupport(GameObject* camera) {
  if (!camera) camera = GameObject::Create("PlayerCamera");
  camera->AddComponent<PlayerCamera>();
  GameObject::Create("Passenger")->AddComponent<PassengerManager>();
  TrafficManager* traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
  // The shapes are left as created, as the taxi's controller needs to find objects under these
  // names.
  for (int i = 0; i < 4; ++i) GameObject::Create("VornShap" + std::to_string(i))->AddComponent<Shape>();
  GameObject::Create("VornShapSelf")->AddComponent<Shape>();
  return traffic;
}

GameObject* AddMarker(TrafficManager* traffic, const Vector3& pos, bool isStart) {
  // Starts and goals are numbered apart, each from 1, by the length of their own list: the first
  // two starts are "start1" and "start2", and the first goal is "goal1".
  auto& list = isStart ? traffic->startObjs : traffic->endObjs;
  GameObject* m =
      GameObject::Create((isStart ? "start" : "goal") + std::to_string(list.size() + 1), traffic->transform());
  m->transform()->SetPosition(pos);
  list.push_back(m);
  return m;
}

TaxiParts AddTaxi(float mass) {
  TaxiParts t;
  t.taxi = GameObject::Create("Taxi");
  t.taxi->SetTag("Player");
  t.body = t.taxi->AddComponent<Rigidbody>();
  t.body->SetMass(mass);
  auto* box = t.taxi->AddComponent<BoxCollider>();
  box->SetSize({1.8f, 0.8f, 4.2f});
  // The box spans y 0.05 to 0.85, so its underside stays just above the taxi's origin.
  box->SetCenter({0.0f, 0.45f, 0.0f});
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  // Same order as `names`: negative x is left and positive z is the front. TaxiParts::wheel and
  // the wheel manager's list keep this order too, so the three must change together.
  const Vector3 at[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i], t.taxi->transform());
    w->transform()->SetLocalPosition(at[i]);
    t.wheel[static_cast<size_t>(i)] = w->AddComponent<WheelCollider>();
    t.wheel[static_cast<size_t>(i)]->radius = 0.35f;
    t.wheel[static_cast<size_t>(i)]->suspensionDistance = 0.3f;
  }
  GameObject* model = GameObject::Create("TaxiModel", t.taxi->transform());
  GameObject::Create("Driver", model->transform())->AddComponent<PlayerPerson>();
  t.drive = t.taxi->AddComponent<PlayerDrive>();
  t.engine = t.taxi->AddComponent<TaxiEngine>();
  t.wheels = t.taxi->AddComponent<WheelManager>();
  t.wheels->wheels.assign(t.wheel.begin(), t.wheel.end());
  t.drive->wheelManager = t.wheels;
  // The model's component goes on after PlayerDrive exists, because it needs that pointer.
  model->AddComponent<TaxiModel>()->carBody = t.drive;
  return t;
}

void TaxiTestWorld::Finish() {
  // A second call does nothing, so the batch opened by the constructor is closed just once.
  if (finished_) return;
  finished_ = true;
  World::Get().EndBatch();
}

namespace {
// Roads B, W and E, the crossing and the markers around an already laid road A.
void LayPlusCityAround(TaxiTestWorld& world, Road* a) {
  RoadBuilder& rb = world.roads();
  Road* b = rb.AddStraightRoad("B", {0, 0, 240}, {0, 0, 640}, 27);
  Road* w = rb.AddStraightRoad("W", {-20, 0, 220}, {-220, 0, 220}, 35);
  Road* e = rb.AddStraightRoad("E", {20, 0, 220}, {220, 0, 220}, 19);
  // The list order sets the arm numbers, 0 to 3. The roads stop 20 units from the crossing's
  // center.
  rb.AddCrossing("X", {0, 0, 220}, {a, b, w, e});
  // Comes after AddCrossing, so the joined ends are skipped and just the four outer ends get caps.
  for (Road* r : {a, b, w, e}) rb.CapEnds(r);
  // Road A is 27 wide, so its edge lies at x = 13.5 and this marker stands 1.5 inside it.
  world.AddStartMarker({12, 0, 40});
  world.AddStartMarker({-12, 0, 160});
  world.AddStartMarker({-12, 0, 300});
  world.AddGoalMarker({0, 0, 600});
}
}  // namespace

void BuildPlusCity(TaxiTestWorld& world) {
  LayPlusCityAround(world, world.roads().AddStraightRoad("A", {0, 0, 0}, {0, 0, 200}, 27));
}

// `roadA` must not be empty, and its last point must be nearer the crossing than its first, since
// AddCrossing picks the joined end by distance.
void BuildPlusCity(TaxiTestWorld& world, const std::vector<Vector3>& roadA) {
  LayPlusCityAround(world, world.roads().AddRoad("A", roadA, 27));
}

// ---- Hash -----------------------------------------------------------------------------------

namespace {
// Works on the exact bits, so even 0.0 and -0.0 hash differently. Shifting takes the low byte
// first on any machine: 1.0f (0x3F800000) feeds 00, 00, 80, 3F.
void Mix(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xffu;
    h *= 1099511628211ull;
  }
}
void Mix(uint64_t& h, const Vector3& v) {
  Mix(h, v.x);
  Mix(h, v.y);
  Mix(h, v.z);
}
}  // namespace

// The order of the values is part of the result. Adding, dropping or moving one changes the hash,
// so compare hashes made by the same code.
uint64_t TaxiStateHash(const TaxiParts& t) {
  uint64_t h = 1469598103934665603ull;
  Mix(h, t.body->position());
  const Quaternion q = t.body->rotation();
  Mix(h, Vector3(q.x, q.y, q.z));
  Mix(h, q.w);
  Mix(h, t.body->velocity());
  Mix(h, t.body->angularVelocity());
  Mix(h, t.engine->Drive());
  Mix(h, t.engine->alpha);
  Mix(h, t.engine->drifAngle);
  Mix(h, static_cast<float>(t.engine->curve));
  Mix(h, static_cast<float>(t.engine->Kn()));
  Mix(h, static_cast<float>(static_cast<int>(t.drive->taxiState)));
  Mix(h, t.drive->NirVelue());
  for (WheelCollider* w : t.wheel) Mix(h, w->steerAngle);
  return h;
}

}  // namespace fr::test
