/*
 * Builds a fixed town of three crossings and eight roads, with markers, a ramp and partly sloped
 * ground. The constructor redirects the resource roots to a temporary folder, prepares a stage and
 * calls Build, which creates the scene inside one world batch. The old roots and stage are kept in
 * members, and the destructor puts them back, so cities that overlap in time must be destroyed in
 * reverse order. The lookup methods find the built objects by name.
 */
#include "support/TestCity.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "support/RoadKit.h"
#include "support/TempDir.h"
#include "world/RoadManager.h"

namespace fr::test {

namespace {

// A bare crossing arrow: the part that bobs, then the label.
constexpr const char* kArrowTemplate = R"({"name": "ArrowCross", "children": [{"name": "Arrow"}, {"name": "Label"}]})";

// Ground grid: kGridCount x kGridCount vertices, kGridStep apart, from kGridMin on both axes.
constexpr float kGridMin = -150.0f;
constexpr float kGridStep = 30.0f;
// Fifteen steps of 30 from -150 reach 300 on both axes, with 256 vertices in all.
constexpr int kGridCount = 16;

// A null parent makes a top-level object, whose local position is then its world position.
GameObject* Child(GameObject* parent, const std::string& name, const Vector3& localPos = Vector3::zero()) {
  GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(localPos);
  return go;
}

// The goal road ids must name roads that Build creates, here "E2" and "N3", so rename them
// together.
std::shared_ptr<ConfigStage> MakeStage(const std::string& startRoad) {
  auto s = std::make_shared<ConfigStage>();
  s->id = "1";
  s->map = "TestCity";
  s->name = "Test city";
  s->time = "120";
  s->type = "1";
  s->expend = "1";
  s->rank = "60|40|20|0";
  s->reward = "0:150|1:2";
  s->guest_num = "2";
  s->guest1_start = "1";
  s->guset1_roadid = startRoad;
  s->guest1_goal = "1";
  s->guest1_goal_roadid = "E2";
  s->guest1_goal_name = "End one";
  s->guest1_goal_pic = "end1";
  s->guest1_addtime = "20";
  s->guest2_goal_roadid = "N3";
  s->guest2_goal_name = "End two";
  s->guest2_goal_pic = "end2";
  return s;
}

}  // namespace

TestCity::TestCity() : TestCity(Options{}) {}

TestCity::TestCity(Options options) : options_(std::move(options)) {
  resources_ = std::make_unique<TempDir>();
  resources_->Write("Prefabs/ArrowCross.json", kArrowTemplate);
  // Saved before SetRoots replaces them, for the destructor to restore.
  oldRoots_ = Resources::Roots();
  Resources::SetRoots({resources_->path()});
  oldStage_ = GlobalStaticData::curStageConfig;
  stage_ = MakeStage(options_.startRoad);
  if (options_.selectStage) GlobalStaticData::curStageConfig = stage_;
  // Comes last, so the roots and the stage are already in place when beforeAwake runs and the
  // components wake.
  Build();
}

TestCity::~TestCity() {
  Resources::SetRoots(oldRoots_);
  // Skipped when the city did not select its stage, so a stage chosen by the test itself is left
  // alone.
  if (options_.selectStage) GlobalStaticData::curStageConfig = oldStage_;
}

// Flat at 0 up to kSlopeStartZ, then a straight rise to kSlopeHeight at kSlopeEndZ, and flat
// beyond. Halfway along the slope the height is half of kSlopeHeight.
float TestCity::GroundHeight(float /*x*/, float z) {
  if (z <= kSlopeStartZ) return 0.0f;
  if (z >= kSlopeEndZ) return kSlopeHeight;
  return kSlopeHeight * (z - kSlopeStartZ) / (kSlopeEndZ - kSlopeStartZ);
}

std::vector<Vector3> TestCity::Line(const Vector3& from, const Vector3& to, float spacing, bool onGround) {
  const float length = Vector3::Distance(from, to);
  // Rounding up keeps the points at most about `spacing` apart. The small subtraction stops float
  // error from adding a segment: a ratio of 10.00005 gives 10, not 11.
  const int segments = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-4f)));
  std::vector<Vector3> pts;
  pts.reserve(static_cast<size_t>(segments) + 1);
  for (int i = 0; i <= segments; ++i) {
    Vector3 p = Vector3::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(segments));
    // Replaces the interpolated y, so the line follows the slope instead of cutting straight
    // across it.
    if (onGround) p.y = GroundHeight(p.x, p.z);
    pts.push_back(p);
  }
  return pts;
}

Road* TestCity::AddRoad(Transform* group, const std::string& name, const std::vector<Vector3>& center, float width) {
  return MakeRoad(group, name, center, width);
}

// Crossings start with the full number of arms, and those that Connect does not fill stay open,
// such as arm 2 of C2.
Crossing* TestCity::AddCrossing(Transform* group, const std::string& name, const Vector3& position, float footprint) {
  return MakeCrossing(group, name, position, Crossing::kMaxArms, {footprint, 1.0f, footprint});
}

void TestCity::Connect(Crossing* crossing, int arm, Road* road, bool atRoadStart) {
  JoinArm(crossing, arm, road, atRoadStart);
}

void TestCity::OpenArm(Crossing* crossing, int arm) {
  if (arm < 0 || arm >= crossing->armCount()) return;
  CrossingArm& a = crossing->arms[static_cast<size_t>(arm)];
  if (Road* r = a.road.get()) {
    // Just the links to this crossing are cleared. Opening arm 1 of C1 resets the start of N1 but
    // leaves its end joined to C2.
    if (r->startCrossing == crossing) r->startCrossing.reset();
    if (r->endCrossing == crossing) r->endCrossing.reset();
  }
  // The arm is emptied in place, not erased, so the other arms keep their numbers.
  a = CrossingArm{};
}

void TestCity::Build() {
  World::Get().BeginBatch();

  network_ = Child(nullptr, "Road Network");
  network_->AddComponent<RoadNetwork>();
  Transform* roads = Child(network_, "Roads")->transform();
  Transform* crossings = Child(network_, "Connection Objects")->transform();

  // `far` is measured from a crossing's center, so the six outer roads are 120 long, while N1 and
  // E1 fill the gap between two crossings.
  const float b = kBlock, h = kCrossHalf, far = kCrossHalf + 120.0f;
  Crossing* c1 = AddCrossing(crossings, "C1", {0, 0, 0}, 2 * h);
  Crossing* c2 = AddCrossing(crossings, "C2", {0, 0, b}, 2 * h);
  Crossing* c3 = AddCrossing(crossings, "C3", {b, 0, 0}, 2 * h);

  Road* s1 = AddRoad(roads, "S1", Line({0, 0, -h}, {0, 0, -far}), 19);
  Road* n1 = AddRoad(roads, "N1", Line({0, 0, h}, {0, 0, b - h}), 27);
  Road* w1 = AddRoad(roads, "W1", Line({-far, 0, 0}, {-h, 0, 0}), 11);
  Road* e1 = AddRoad(roads, "E1", Line({h, 0, 0}, {b - h, 0, 0}), 35);
  // N2 takes its heights from GroundHeight, so the road lies on the slope.
  Road* n2 = AddRoad(roads, "N2", Line({0, 0, b + h}, {0, 0, b + far}, kPointSpacing, true), 27);
  Road* e2 = AddRoad(roads, "E2", Line({far, 0, b}, {h, 0, b}), 19);
  Road* s3 = AddRoad(roads, "S3", Line({b, 0, -far}, {b, 0, -h}), 11);
  Road* n3 = AddRoad(roads, "N3", Line({b, 0, h}, {b, 0, far}), 19);

  // Arms go south, north, west, east. The last argument must match the point order above: S1
  // starts at C1, so true, while W1 runs toward C1 and meets it with its end, so false.
  Connect(c1, 0, s1, true);
  Connect(c1, 1, n1, true);
  Connect(c1, 2, w1, false);
  Connect(c1, 3, e1, true);
  Connect(c2, 0, n1, false);
  Connect(c2, 1, n2, true);
  Connect(c2, 3, e2, false);
  Connect(c3, 0, s3, false);
  Connect(c3, 1, n3, true);
  Connect(c3, 2, e1, false);

  if (options_.withCameraArrow) {
    camera_ = Child(nullptr, "PlayerCamera", {0, 10, -150});
    GameObject* arrow = Child(camera_, "PlayerArrow", {0, -2, 6});
    Child(arrow, "Arrow");
  }

  starts_ = Child(nullptr, "StartPoints");
  Child(starts_, "Start1", {6, 0, -120});
  Child(starts_, "Start2", {110, 0, 144});
  ends_ = Child(nullptr, "EndPoints");
  Child(Child(ends_, "End1", {100, 0, 144}), "ArrowEnd");
  Child(Child(ends_, "End2", {156, 0, 110}), "ArrowEnd");

  // The ramp across E1: the taxi takes off at "start", climbs to "top" and flies level to "top2".
  ramp_ = Child(nullptr, "Ramp", {75, 0, 0});
  ramp_->SetTag("NpcFly");
  auto* rampBox = ramp_->AddComponent<BoxCollider>();
  rampBox->SetIsTrigger(true);
  // The trigger box reaches from the ground to y = 4, and its 35 units in z match the width of E1,
  // which runs along x.
  rampBox->SetCenter({0, 2, 0});
  rampBox->SetSize({4, 4, 35});
  Child(ramp_, "start");
  // Child positions are local to the ramp at x = 75, so "top" is at x = 87 and "top2" at x = 99.
  Child(ramp_, "top", {12, kSlopeHeight, 0});
  Child(ramp_, "top2", {24, kSlopeHeight, 0});

  // Runs even without a ground collider, so the vertex and triangle lists are filled either way.
  BuildGround();
  terrain_ = Child(nullptr, "Terrain");
  terrain_->SetTag("Terrain");
  if (options_.withGroundCollider) {
    auto* mesh = terrain_->AddComponent<MeshCollider>();
    mesh->SetMesh(groundVertices_, std::vector<int>(groundTriangles_.begin(), groundTriangles_.end()));
  }

  // The hook runs while the batch is open and before the RoadManager is added, so a test can still
  // change the network, for example with OpenArm, before the components wake.
  if (options_.beforeAwake) options_.beforeAwake(*this);
  if (options_.withRoadManager) network_->AddComponent<RoadManager>();

  World::Get().EndBatch();
}

void TestCity::BuildGround() {
  groundVertices_.clear();
  groundTriangles_.clear();
  for (int iz = 0; iz < kGridCount; ++iz) {
    for (int ix = 0; ix < kGridCount; ++ix) {
      const float x = kGridMin + kGridStep * static_cast<float>(ix);
      const float z = kGridMin + kGridStep * static_cast<float>(iz);
      groundVertices_.emplace_back(x, GroundHeight(x, z), z);
    }
  }
  // Two triangles a cell, wound clockwise seen from above (the face looks up).
  for (int iz = 0; iz + 1 < kGridCount; ++iz) {
    for (int ix = 0; ix + 1 < kGridCount; ++ix) {
      const int32_t a = iz * kGridCount + ix;  // (x0, z0)
      const int32_t b = a + kGridCount;        // (x0, z1)
      const int32_t c = b + 1;                 // (x1, z1)
      const int32_t d = a + 1;                 // (x1, z0)
      // For the first cell this gives 0, 16, 17 and 0, 17, 1, as one row holds 16 vertices.
      groundTriangles_.insert(groundTriangles_.end(), {a, b, c, a, c, d});
    }
  }
}

RoadNetwork* TestCity::network() const { return network_ ? network_->GetComponent<RoadNetwork>() : nullptr; }
RoadManager* TestCity::manager() const { return network_ ? network_->GetComponent<RoadManager>() : nullptr; }
// Needs network_, which Build sets first, so this and the lookups built on it already work inside
// beforeAwake.
Transform* TestCity::roadsGroup() const { return network_->transform()->FindChild("Roads"); }
Transform* TestCity::crossingsGroup() const { return network_->transform()->FindChild("Connection Objects"); }

Road* TestCity::road(std::string_view name) const {
  Transform* t = roadsGroup()->FindChild(name);
  return t ? t->gameObject()->GetComponent<Road>() : nullptr;
}

Crossing* TestCity::crossing(std::string_view name) const {
  Transform* t = crossingsGroup()->FindChild(name);
  return t ? t->gameObject()->GetComponent<Crossing>() : nullptr;
}

// Numbers count from 1, as in the names: Build makes "Start1" and "Start2".
GameObject* TestCity::startMarker(int number) const {
  Transform* t = starts_->transform()->FindChild("Start" + std::to_string(number));
  return t ? t->gameObject() : nullptr;
}

GameObject* TestCity::endMarker(int number) const {
  Transform* t = ends_->transform()->FindChild("End" + std::to_string(number));
  return t ? t->gameObject() : nullptr;
}

}  // namespace fr::test
