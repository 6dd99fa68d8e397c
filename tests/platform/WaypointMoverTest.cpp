#include <gtest/gtest.h>

#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/waypoints/WaypointMover.h"
#include "platform/waypoints/WaypointPath.h"
#include "support/ExpectVec.h"
#include "platform/scene/ClassRegistry.h"
#include "support/LoadScene.h"

using fr::test::ExpectVec;

using namespace fr;

namespace {

// Sampled curves: a looser tolerance than the shared default.
constexpr float kEps = 1e-3f;

class WaypointMoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Log::SetStderr(false);
  }
  void TearDown() override {
    World::Reset();
    Log::SetStderr(true);
  }

  WaypointPath* MakePath(const std::vector<Vector3>& points, const std::string& name = "npccar_01") {
    GameObject* line = GameObject::Create(name);
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject::Create("wp" + std::to_string(i), line->transform())->transform()->SetPosition(points[i]);
    }
    return line->AddComponent<WaypointPath>();
  }
  // A 10 x 10 square, driven anticlockwise seen from above: +x, +z, -x, -z.
  WaypointPath* Square() { return MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}); }

  WaypointMover* MakeAgent(WaypointPath* path, float speed = 5.0f) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({50, 0, 50});
    auto* mover = car->AddComponent<WaypointMover>();
    mover->path = path;
    mover->speed = speed;
    return mover;
  }

  static void Run(float seconds) {
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
};

TEST_F(WaypointMoverTest, FollowsTheWaypointsAtItsSpeedAndLoops) {
  WaypointMover* mover = MakeAgent(Square());
  Transform* car = mover->transform();
  mover->StartMoving();
  ExpectVec(car->position(), {0, 0, 0}, kEps);
  ExpectVec(car->forward(), {1, 0, 0}, kEps);

  struct Check {
    float at;  // seconds since the start
    Vector3 position, forward;
  };
  const Check checks[] = {
      {1, {5, 0, 0}, {1, 0, 0}},     {3, {10, 0, 5}, {0, 0, 1}},   {5, {5, 0, 10}, {-1, 0, 0}},
      {7.5f, {0, 0, 2.5f}, {0, 0, -1}}, {9, {5, 0, 0}, {1, 0, 0}},  // past the last waypoint: round again
      {17, {5, 0, 0}, {1, 0, 0}},
  };
  float now = 0;
  for (const Check& c : checks) {
    Run(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    ExpectVec(car->position(), c.position, 2e-3f);
    ExpectVec(car->forward(), c.forward, kEps);
    EXPECT_TRUE(mover->isMoving());
  }
}

TEST_F(WaypointMoverTest, StartsAtItsStartWaypoint) {
  WaypointMover* mover = MakeAgent(Square());
  mover->startWaypoint = 6;  // taken round the loop: waypoint 2
  mover->startAutomatically = true;
  World::Get().Step(0.02f);  // Start places it, the same frame's Update moves it 0.1
  ExpectVec(mover->transform()->position(), {9.9f, 0, 10}, kEps);
  ExpectVec(mover->transform()->forward(), {-1, 0, 0}, kEps);
  EXPECT_EQ(mover->targetWaypoint(), 3);

  // Without the flag nothing moves until asked.
  WaypointMover* idle = MakeAgent(Square());
  Run(1);
  EXPECT_EQ(idle->state(), WaypointMover::State::Idle);
  ExpectVec(idle->transform()->position(), {50, 0, 50}, kEps);
}

TEST_F(WaypointMoverTest, PauseHoldsResumeContinuesStopEnds) {
  WaypointMover* mover = MakeAgent(Square());
  Transform* car = mover->transform();
  mover->StartMoving();
  mover->Pause();  // started, then held at its start waypoint
  Run(1);
  ExpectVec(car->position(), {0, 0, 0}, kEps);
  mover->Resume();
  Run(1);
  ExpectVec(car->position(), {5, 0, 0}, kEps);
  mover->Pause();
  EXPECT_TRUE(mover->isPaused());
  Run(2);
  ExpectVec(car->position(), {5, 0, 0}, kEps);
  mover->Resume();
  Run(2);
  ExpectVec(car->position(), {10, 0, 5}, kEps);

  mover->Stop();
  Run(1);
  ExpectVec(car->position(), {10, 0, 5}, kEps);
  // Stopped for good: neither a resume nor a new start moves it again.
  mover->Resume();
  mover->StartMoving();
  Run(1);
  EXPECT_TRUE(mover->isStopped());
  ExpectVec(car->position(), {10, 0, 5}, kEps);

  // A resume of a mover that never started starts it.
  WaypointMover* fresh = MakeAgent(Square());
  fresh->Resume();
  EXPECT_TRUE(fresh->isMoving());
  ExpectVec(fresh->transform()->position(), {0, 0, 0}, kEps);
}

TEST_F(WaypointMoverTest, RemovingTheMoverLeavesTheAgentWhereItIs) {
  WaypointMover* mover = MakeAgent(Square());
  GameObject* car = mover->gameObject();
  mover->StartMoving();
  Run(1);
  mover->Remove();
  EXPECT_TRUE(mover->isStopped());
  Run(1);
  EXPECT_EQ(car->GetComponent<WaypointMover>(), nullptr);
  ExpectVec(car->transform()->position(), {5, 0, 0}, kEps);

  // Destroying it the plain way stops it as well.
  WaypointMover* other = MakeAgent(Square());
  GameObject* otherCar = other->gameObject();
  other->StartMoving();
  Run(1);
  Destroy(other);
  World::Get().Step(0.02f);
  const Vector3 at = otherCar->transform()->position();
  Run(1);
  EXPECT_EQ(otherCar->GetComponent<WaypointMover>(), nullptr);
  ExpectVec(otherCar->transform()->position(), at, kEps);
}

TEST_F(WaypointMoverTest, OpenPathJumpsBackToItsFirstWaypoint) {
  WaypointMover* mover = MakeAgent(MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  mover->closedLoop = false;
  mover->StartMoving();
  Run(4.5f);  // 20 units to the end, then 2.5 more from the first waypoint
  ExpectVec(mover->transform()->position(), {2.5f, 0, 0}, kEps);
  ExpectVec(mover->transform()->forward(), {1, 0, 0}, kEps);
}

TEST_F(WaypointMoverTest, FollowsScaledTimeAndMovedWaypoints) {
  WaypointPath* path = Square();
  WaypointMover* mover = MakeAgent(path);
  mover->StartMoving();
  Time::SetTimeScale(0.5f);
  Run(2);
  ExpectVec(mover->transform()->position(), {5, 0, 0}, kEps);
  Time::SetTimeScale(1.0f);
  path->transform()->GetChild(1)->SetPosition({5, 0, 5});  // the waypoint ahead moves
  Run(1);
  ExpectVec(mover->transform()->position(), {5, 0, 5}, kEps);
  EXPECT_EQ(path->WaypointPositions().size(), 4u);
  ExpectVec(path->WaypointPosition(5), {5, 0, 5}, kEps);
}

TEST_F(WaypointMoverTest, BadPathsNeverHangOrCrash) {
  LogCapture log;
  // All waypoints in one place: a loop of length zero, at a speed that would lap it for ever.
  WaypointMover* stuck = MakeAgent(MakePath({{3, 0, 3}, {3, 0, 3}, {3, 0, 3}}, "same"), 1000.0f);
  stuck->StartMoving();
  Run(0.1f);
  ExpectVec(stuck->transform()->position(), {3, 0, 3}, kEps);

  WaypointMover* lost = MakeAgent(nullptr);
  lost->StartMoving();
  EXPECT_EQ(lost->state(), WaypointMover::State::Idle);
  WaypointMover* empty = MakeAgent(MakePath({}, "empty"));
  empty->StartMoving();
  EXPECT_EQ(empty->state(), WaypointMover::State::Idle);
  EXPECT_TRUE(log.Contains("path empty has no waypoints")) << log.text();

  WaypointPath* doomed = Square();
  WaypointMover* orphan = MakeAgent(doomed);
  orphan->StartMoving();
  Destroy(doomed->gameObject());
  Run(0.1f);
  EXPECT_TRUE(orphan->isStopped());
  EXPECT_TRUE(log.Contains("its path is gone")) << log.text();
}

TEST_F(WaypointMoverTest, MoverSettingsLoadFromSceneJson) {
  const json doc = json::parse(R"({"objects": [
    {"name": "npcpeo_01", "components": [{"type": "WaypointPath"}], "children": [
      {"name": "a", "position": [0, 0, 0]}, {"name": "b", "position": [0, 0, 8]}]},
    {"name": "Woman01", "components": [{"type": "WaypointMover", "path": {"ref": "npcpeo_01"},
      "startAutomatically": true, "speed": 2, "startWaypoint": 1}]}]})");
  EXPECT_TRUE(test::LoadScene(doc).fieldProblems().empty());
  auto* mover = GameObject::Find("Woman01")->GetComponent<WaypointMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->path.get(), GameObject::Find("npcpeo_01")->GetComponent<WaypointPath>());
  Run(1);  // from waypoint 1 back toward waypoint 0 at 2 units per second
  ExpectVec(mover->transform()->position(), {0, 0, 6}, kEps);
  EXPECT_EQ(GameObject::Find("Woman01")->SendMessage("Pause"), 1);
  EXPECT_TRUE(mover->isPaused());
}

// Lowers its object onto the ground every frame after the mover has moved it, as the traffic's
// ground check does with waypoints lifted above the road.
class SnapToGround : public Component {
 public:
  void Update() override {
    Vector3 p = transform()->position();
    p.y = 0;
    transform()->SetPosition(p);
  }
};

TEST_F(WaypointMoverTest, AnObjectLoweredBelowItsWaypointsKeepsItsSpeed) {
  WaypointPath* path = MakePath({{0, 1, 0}, {10, 1, 0}, {10, 1, 10}, {0, 1, 10}});
  WaypointMover* mover = MakeAgent(path);
  mover->gameObject()->AddComponent<SnapToGround>();  // runs after the mover in each frame
  mover->StartMoving();
  Run(3);
  ExpectVec(mover->transform()->position(), {10, 0, 5}, 2e-3f);
  EXPECT_EQ(mover->targetWaypoint(), 2);
}

}  // namespace
