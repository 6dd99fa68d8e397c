#pragma once
// A small city built in code for tests: the road network with its crossings, the road manager,
// the camera arrow, trip markers, a ramp and the ground mesh, under the names the game looks up.
//
//   x grows east, z grows north, y up; units are world units. C1, C2, C3 are crossings (36 x 36
//   footprint; the roads stop 18 from a crossing's centre). Arrows show each road's point order
//   (index 0 at the tail); a road is driven "in reverse" when the taxi runs it against the arrow.
//
//                       N2 ^  27 wide (3 lanes), climbs a slope: y 0 up to 6 between z 210 and 240
//                          |
//                          |
//     z=150        [C2] (0,150)  <-------------- E2 ---  19 wide (2 lanes), dead end at x 138
//                  three-way, arm 2 (west) open,          End1 at (100, 144)
//                  stem = arm 3 (E2)
//                          ^
//                          | N1  27 wide (3 lanes)
//                          |                                        ^ N3  19 wide (2), End2 (156, 110)
//                          |                                        |
//     z=0   W1 ----->  [C1] (0,0) -------- E1 (ramp at x 75) ---> [C3] (150,0)
//        11 wide (1)   four-way                35 wide (4 lanes)   three-way, arm 3 (east) open,
//        dead end          |                                       stem = arm 2 (E1)
//        at x -138         | S1  19 wide (2 lanes), runs south     ^
//                          v     from C1; Start1 at (6, -120)      | S3  11 wide (1 lane)
//                     dead end at z -138                         dead end at z -138
//
// Arms (0 faces 1, 2 faces 3; arriving on arm 0, i.e. heading north, a left turn leads to arm 2):
//   C1: 0 = S1 (south), 1 = N1 (north), 2 = W1 (west), 3 = E1 (east)
//   C2: 0 = N1 (south), 1 = N2 (north), 2 = open,      3 = E2 (east, the stem)
//   C3: 0 = S3 (south), 1 = N3 (north), 2 = E1 (west, the stem), 3 = open
//
// The stage's first trip starts at Start1 on S1, nearer S1's left edge (+x), so the taxi runs S1
// in reverse (north) in lane 0 toward C1; N1 straight on to C2; a right turn onto E2, which the
// taxi runs in reverse (east) to End1. Points are 3 apart along every road (the lane builder
// samples every third one); left and right edges sit half the width beside each center point.
//
// Scene objects:
//   "Road Network"                     RoadNetwork, RoadManager (the manager last)
//     "Roads"/<S1 N1 W1 E1 N2 E2 S3 N3>  Road
//     "Connection Objects"/<C1 C2 C3>    Crossing (the manager adds the "Cross" trigger volumes)
//   "PlayerCamera"/"PlayerArrow"/"Arrow"
//   "StartPoints"/"Start1", "Start2";  "EndPoints"/"End1", "End2", each with an "ArrowEnd" child
//   "Ramp" (tag "NpcFly", trigger box) with children "start", "top", "top2"; on E1 at x 75
//   "Terrain" (tag "Terrain"): a 16 x 16 vertex grid, 30 apart, over x and z -150 .. 300; flat
//      (y 0) but for the slope under N2 (see GroundHeight). The mesh is given as arrays for
//      SampleMeshHeight::Init and MeshCollider::SetMesh; the collider is added only on request.
//
// The city selects a stage of its own (GlobalStaticData::curStageConfig) before anything wakes,
// writes a bare "Prefabs/ArrowCross" template to a temporary resource root, and restores both
// when it goes. Build it inside a fixture that resets the world in SetUp and TearDown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace fr {
class ConfigStage;
class Crossing;
class GameObject;
class Road;
class RoadManager;
class RoadNetwork;
class Transform;
}  // namespace fr

namespace fr::test {

class TempDir;

class TestCity {
 public:
  // Crossings sit this far apart; a road stops this far from a crossing's centre.
  static constexpr float kBlock = 150.0f;
  static constexpr float kCrossHalf = 18.0f;
  static constexpr float kPointSpacing = 3.0f;
  // The slope under N2.
  static constexpr float kSlopeStartZ = 210.0f;
  static constexpr float kSlopeEndZ = 240.0f;
  static constexpr float kSlopeHeight = 6.0f;

  struct Options {
    bool withRoadManager = true;
    // "PlayerCamera" with "PlayerArrow"/"Arrow".
    bool withCameraArrow = true;
    // A MeshCollider with the ground mesh on "Terrain" (needs the physics layer).
    bool withGroundCollider = false;
    // Select the city's stage before the objects wake.
    bool selectStage = true;
    // guset1_roadid of that stage.
    std::string startRoad = "S1";
    // Runs once every object exists, before any Awake: open an arm, add a crossing, ...
    std::function<void(TestCity&)> beforeAwake;
  };

  TestCity();
  explicit TestCity(Options options);
  ~TestCity();
  TestCity(const TestCity&) = delete;
  TestCity& operator=(const TestCity&) = delete;

  GameObject* networkObject() const { return network_; }
  RoadNetwork* network() const;
  RoadManager* manager() const;
  Transform* roadsGroup() const;
  Transform* crossingsGroup() const;
  // By name; null when there is none.
  Road* road(std::string_view name) const;
  Crossing* crossing(std::string_view name) const;
  // 1-based, as the stage table counts them.
  GameObject* startMarker(int number) const;
  GameObject* endMarker(int number) const;
  GameObject* ramp() const { return ramp_; }
  GameObject* terrain() const { return terrain_; }
  GameObject* camera() const { return camera_; }
  const std::shared_ptr<ConfigStage>& stage() const { return stage_; }

  const std::vector<Vector3>& groundVertices() const { return groundVertices_; }
  const std::vector<int32_t>& groundTriangles() const { return groundTriangles_; }
  // Height of the ground (and of the roads) at x, z.
  static float GroundHeight(float x, float z);

  // ---- builders, also for small hand-made networks ----
  // Points from `from` to `to` (both included), evenly spaced, at most `spacing` apart; with
  // `onGround` each takes the ground height.
  static std::vector<Vector3> Line(const Vector3& from, const Vector3& to, float spacing = kPointSpacing,
                                   bool onGround = false);
  // The shared builders of support/RoadKit.h: a road object under `group` with these center
  // points (edges width / 2 to each side of the road's direction).
  static Road* AddRoad(Transform* group, const std::string& name, const std::vector<Vector3>& center, float width);
  // A crossing object under `group` with four open arms and a square footprint.
  static Crossing* AddCrossing(Transform* group, const std::string& name, const Vector3& position, float footprint);
  // Joins the road's start (atRoadStart) or end to arm `arm` of the crossing.
  static void Connect(Crossing* crossing, int arm, Road* road, bool atRoadStart);
  // Leaves arm `arm` open (no road, marker -1).
  static void OpenArm(Crossing* crossing, int arm);

 private:
  void Build();
  void BuildGround();

  Options options_;
  std::unique_ptr<TempDir> resources_;
  std::vector<std::string> oldRoots_;
  std::shared_ptr<ConfigStage> oldStage_;
  std::shared_ptr<ConfigStage> stage_;
  GameObject* network_ = nullptr;
  GameObject* camera_ = nullptr;
  GameObject* ramp_ = nullptr;
  GameObject* terrain_ = nullptr;
  GameObject* starts_ = nullptr;
  GameObject* ends_ = nullptr;
  std::vector<Vector3> groundVertices_;
  std::vector<int32_t> groundTriangles_;
};

}  // namespace fr::test
