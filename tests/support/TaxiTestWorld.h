#pragma once
// A small driving world for tests and benchmarks, built in code: flat ground with its height
// sampler, a road network, the trip markers, and the player's taxi with everything its
// controller looks up by name. Nothing here needs a window or shipped content.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "support/GameSetup.h"

namespace fr {
class Crossing;
class GameObject;
class PlayerDrive;
class Rigidbody;
class Road;
class TaxiEngine;
class TrafficManager;
class WheelCollider;
class WheelManager;
}  // namespace fr

namespace fr::test {

class TempDir;

// A road network under "Road Network" (with its road manager): roads under "Roads", crossings
// under "Connection Objects". Roads run in the order of their points; the left edge is on the
// left of that direction.
class RoadBuilder {
 public:
  RoadBuilder();
  GameObject* root() const { return root_; }

  // A road through `center` (at least one point), edges width / 2 to each side.
  Road* AddRoad(const std::string& name, const std::vector<Vector3>& center, float width);
  // A straight road from `from` to `to` with a point every `spacing` units (both ends included).
  Road* AddStraightRoad(const std::string& name, const Vector3& from, const Vector3& to, float width,
                        float spacing = 4.0f);
  // A crossing at `pos` with arms in the given order (null: an open arm). Each road's end nearer
  // the crossing is joined to it.
  Crossing* AddCrossing(const std::string& name, const Vector3& pos, const std::array<Road*, 4>& arms);
  // Marks a road end that meets no crossing with a connection object (a dead end that still
  // counts as connected for the distance report).
  void CapEnds(Road* road);

 private:
  GameObject* root_;
  GameObject* roads_;
  GameObject* crossings_;
};

struct TaxiParts {
  GameObject* taxi = nullptr;
  PlayerDrive* drive = nullptr;
  TaxiEngine* engine = nullptr;
  Rigidbody* body = nullptr;
  WheelManager* wheels = nullptr;
  std::array<WheelCollider*, 4> wheel{};  // FL, FR, RL, RR
};

// What the taxi's controller looks up by name, added to a world built elsewhere (call it while
// that world's batch is open): the chase camera component (on `camera`, or on a new
// "PlayerCamera"), "Passenger", "Traffic" with its markers, and the lane shapes "VornShap0".."3"
// and "VornShapSelf". Returns the traffic manager, to add markers to.
TrafficManager* AddTaxiSupport(GameObject* camera = nullptr);
// Adds a trip marker to the traffic manager's start or destination markers.
GameObject* AddMarker(TrafficManager* traffic, const Vector3& pos, bool isStart);
// The taxi ("Taxi", tag "Player") with a rigid body of `mass`, four wheels "FL", "FR", "RL",
// "RR", its controller and engine and a wheel manager. Build everything else first: the
// controller looks its neighbours up by name when it wakes.
TaxiParts AddTaxi(float mass = 1200.0f);

// The whole scene: ground "Terrain" (mesh collider + height sampler, `groundSize` wide, at
// height 0), the cameras and characters the controller finds by name, "Traffic" with the
// markers, lane shapes "VornShap0".."VornShap3" and "VornShapSelf", and the taxi.
class TaxiTestWorld {
 public:
  explicit TaxiTestWorld(float groundSize = 1600.0f);
  // Ground shaped by `height` (of x and z), sampled on a grid of `cell`-unit squares.
  TaxiTestWorld(float groundSize, const std::function<float(float x, float z)>& height, float cell);
  RoadBuilder& roads() { return *roads_; }
  GameObject* AddStartMarker(const Vector3& pos);
  GameObject* AddGoalMarker(const Vector3& pos);
  TaxiParts AddTaxi(float mass = 1200.0f) { return test::AddTaxi(mass); }
  // Everything is built inside one batch, as a scene file loads: fields and objects are all in
  // place before any component wakes. Call once the world is complete.
  void Finish();

 private:
  std::unique_ptr<RoadBuilder> roads_;
  TrafficManager* traffic_ = nullptr;
  bool finished_ = false;
};

// The plus-shaped city of the driving tests: crossing "X" at (0, 0, 220) joining
//   arm 0 "A" from (0,0,0) north to (0,0,200), 27 wide (3 lanes);
//   arm 1 "B" from (0,0,240) north to (0,0,640), 27 wide (3 lanes);
//   arm 2 "W" from (-20,0,220) west to (-220,0,220), 35 wide (4 lanes);
//   arm 3 "E" from (20,0,220) east to (220,0,220), 19 wide (2 lanes).
// Start marker 1 stands at the right edge of A at z = 40 (the taxi drives north in lane 2),
// start marker 2 at the left edge of A at z = 160 (it drives south in lane 0), start marker 3
// at the left edge of B at z = 300 (south, toward the crossing, in lane 0). Goal marker 1 is on
// B at z = 600.
void BuildPlusCity(TaxiTestWorld& world);
// The same city with road A laid along `roadA` (from the south end up to the crossing's edge).
void BuildPlusCity(TaxiTestWorld& world, const std::vector<Vector3>& roadA);

// A stable hash of the taxi's physical and driving state (positions, rotation, velocity,
// engine values), for determinism checks.
uint64_t TaxiStateHash(const TaxiParts& taxi);

}  // namespace fr::test
