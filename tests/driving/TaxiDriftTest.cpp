// Drifting: the drift angle, the drift lines and corner points of a drift crossing, the body
// swing, the drift speed cap and tyre grip, releases before and past the corner, and a drift
// started inside a crossing, and a lane change still running when a drift takes the corner.
#include <algorithm>
#include <cmath>

#include "core/PlayerPersistentData.h"
#include "driving/PlayerCamera.h"
#include "driving/TaxiDriveFixture.h"
#include "platform/roads/Road.h"
#include "world/Utils.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;

namespace {

std::string RoadName(const RoadInfo& r) { return r.theRoad ? r.theRoad->name() : std::string("-"); }

// The speed cap the engine applies without nitro or drift, by its heading rule.
float BaseCap(const Rigidbody* body, float maxSpeed) { return maxSpeed * (body->rotation().y > 0.0f ? 1.0f : 1.1f); }

float YawDelta(float from, float to) { return Mathf::DeltaAngle(from, to); }

}  // namespace

class DriftTest : public TaxiDriveTest {
 protected:
  // Holds a drift from A's straight until the taxi has passed the road end into the crossing.
  void HoldDriftIntoCrossing(bool left) {
    Build(1);
    DriveOff();
    ASSERT_TRUE(StepUntil([&] { return body()->position().z > 150.0f; }));
    drive()->Drift(left);
    ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) != "A"; }));
    atCrossing = body()->position();
  }
  PlayerCamera* Camera() const { return drive()->PlayerCam(); }
  Vector3 atCrossing;
};

TEST_F(DriftTest, AngleStepsByTwoToFortySixAndBackThenTheDriftCompletes) {
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    World::Reset();
    Build(1);
    DriveOff();
    StepSeconds(0.3f);
    drive()->Drift(left);
    EXPECT_EQ(drive()->taxiState, TaxiState::Draft);
    EXPECT_TRUE(drive()->isInputDrift);
    EXPECT_EQ(drive()->isDraftingLeft, left);
    const float sign = left ? -1.0f : 1.0f;
    for (int i = 1; i <= 26; ++i) {
      Step();
      ASSERT_EQ(engine()->drifAngle, sign * 2.0f * std::min(i, 23)) << i;
      // Drift grip and the drift cap while the angle is not 0.
      ASSERT_EQ(taxi.wheel[2]->sidewaysFriction.stiffness, 2.0f);
      ASSERT_EQ(taxi.wheel[3]->forwardFriction.stiffness, 2.0f);
      ASSERT_FLOAT_EQ(engine()->MaxSpeed(), 0.8f * BaseCap(body(), engine()->maxSpeed));
    }
    drive()->CancelDrift();
    EXPECT_FALSE(drive()->isInputDrift);
    for (int i = 1; i <= 22; ++i) {
      Step();
      ASSERT_EQ(engine()->drifAngle, sign * (46.0f - 2.0f * i)) << i;
      ASSERT_EQ(drive()->taxiState, TaxiState::Draft);
    }
    Step();  // -2 + 2 = 0: set to 0 and complete
    EXPECT_EQ(engine()->drifAngle, 0.0f);
    EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
    for (WheelCollider* w : taxi.wheel) {
      EXPECT_EQ(w->sidewaysFriction.stiffness, 1.0f);
      EXPECT_EQ(w->forwardFriction.stiffness, 1.0f);
    }
    EXPECT_FLOAT_EQ(engine()->MaxSpeed(), BaseCap(body(), engine()->maxSpeed));
  }
}

TEST_F(DriftTest, DriftHoldsTheSpeedAlongThePathToTheDriftCap) {
  Build(1);
  DriveOff();
  drive()->Drift(true);
  StepSeconds(1.0f);
  for (int i = 0; i < 50; ++i) {
    Step();
    const SplineHit h = WorkingPath()->NearestPointXZ(body()->position(), 15);
    const float along = Vector3::Dot(body()->velocity(), h.tangent);
    ASSERT_LT(along, 0.8f * engine()->maxSpeed * 1.1f + 0.2f);
  }
  const SplineHit h = WorkingPath()->NearestPointXZ(body()->position(), 15);
  EXPECT_GT(Vector3::Dot(body()->velocity(), h.tangent), 0.8f * engine()->maxSpeed - 1.0f);
}

TEST_F(DriftTest, HeldDriftTurnsThroughTheCrossingOnADriftPath) {
  struct Case {
    bool left;
    const char* exit;
    int lanes;
    int lane;      // drift end point farthest from A's exit centre (0, 0, 200)
    float swing;   // +-100 less the drift angle
  };
  const Case cases[] = {{true, "W", 4, 3, -54.0f}, {false, "E", 2, 0, 54.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    World::Reset();
    HoldDriftIntoCrossing(c.left);
    ASSERT_EQ(RoadName(drive()->roadInfo), c.exit);
    EXPECT_EQ(RoadName(drive()->lastRoadInfo), "A");
    EXPECT_TRUE(drive()->roadInfo.isCanDraft);
    EXPECT_EQ(drive()->roadInfo.isThreeDraftLeft, c.left);
    EXPECT_TRUE(drive()->isDrift);
    EXPECT_EQ(drive()->lineTotal, c.lanes);
    EXPECT_EQ(engine()->curve, c.lane);

    // Drift lines: for each lane its end point at road point 2 of the exit road, and the corner
    // 40 % of the way from where the entry and exit lines cross toward the middle of the taxi
    // and that end point.
    // (The corners start from where the taxi stood in the crossing step: the drift path's first
    // knot.)
    const Road* exit = drive()->roadInfo.theRoad.get();
    const Vector3 cross(0, 0, 220), x(0, 0, 200), n = exit->centerPoints[2];
    Shape* path = WorkingPath();
    const Vector3 start = path->KnotWorldPosition(0);
    EXPECT_LT(Vector3::Distance(start, atCrossing), 0.5f);
    const auto& ends = engine()->DriftEndPosList();
    const auto& corners = engine()->DriftPosList();
    ASSERT_EQ(static_cast<int>(ends.size()), c.lanes);
    ASSERT_EQ(static_cast<int>(corners.size()), c.lanes);
    float farthest = -1;
    int farthestLane = -1;
    for (int i = 0; i < c.lanes; ++i) {
      EXPECT_TRUE(Vector3::Approx(ends[i], drive()->GetTargetPoint(drive()->roadInfo, 2, i), 1e-4f));
      const Vector3 a = start + (cross - x).normalized() * 500.0f;
      const Vector3 b = ends[i] + (cross - n).normalized() * 500.0f;
      Vector3 p = Utils::GetIntersection(start, a, ends[i], b);
      p.y = a.y;
      const Vector3 m = (start + ends[i]) * 0.5f;
      const Vector3 k = p + (m - p) * 0.4f;
      EXPECT_TRUE(Vector3::Approx(corners[i], k, 2e-3f)) << i << " " << corners[i] << " vs " << k;
      if (Vector3::Distance(ends[i], x) >= farthest) {
        farthest = Vector3::Distance(ends[i], x);
        farthestLane = i;
      }
    }
    EXPECT_EQ(farthestLane, c.lane);
    EXPECT_TRUE(Vector3::Approx(engine()->DriftPoint(), ends[c.lane]));
    // The drift path: from the taxi through the corner onto the lane.
    EXPECT_TRUE(Vector3::Approx(path->KnotWorldPosition(1), corners[c.lane], 1e-3f));
    EXPECT_TRUE(Vector3::Approx(path->KnotWorldPosition(2), Lane(c.lane)->KnotWorldPosition(0), 1e-3f));
    EXPECT_EQ(path->KnotCount(), Lane(c.lane)->KnotCount() + 2);

    // The swing starts by itself near the corner: rotation locked but for yaw, camera eased.
    // (The swing's first turn comes in the frame it starts, so the yaw before is the last frame's.)
    float yaw0 = Yaw();
    ASSERT_TRUE(StepUntil([&] {
      if (engine()->BeginDriftRunning()) return true;
      yaw0 = Yaw();
      return false;
    }, 300));
    const float began = Time::time();
    EXPECT_FALSE(engine()->align);
    EXPECT_EQ(body()->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
    EXPECT_FLOAT_EQ(Camera()->rotationDamping, 0.5f);
    ASSERT_TRUE(StepUntil([&] { return !engine()->BeginDriftRunning(); }, 100));
    EXPECT_NEAR(Time::time() - began, 0.5f, 0.05f);
    EXPECT_NEAR(YawDelta(yaw0, Yaw()), c.swing, 3.0f);

    // DriftOver: back to following a lane, drift done.
    EXPECT_FALSE(drive()->isDrift);
    EXPECT_FALSE(drive()->isInputDrift);
    EXPECT_EQ(engine()->drifAngle, 0.0f);
    EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
    EXPECT_TRUE(engine()->align);
    EXPECT_EQ(body()->constraints(), RigidbodyConstraints::None);
    EXPECT_FLOAT_EQ(Camera()->rotationDamping, 2.0f);
    EXPECT_EQ(taxi.wheel[0]->sidewaysFriction.stiffness, 1.0f);

    // ... along the exit road, in the drift's lane, without jumping onto it.
    Vector3 last = body()->position();
    float jump = 0;
    for (int i = 0; i < 125; ++i) {
      Step();
      jump = std::max(jump, Vector3::Distance(last, body()->position()));
      last = body()->position();
    }
    EXPECT_LT(jump, 1.0f);
    EXPECT_EQ(RoadName(drive()->roadInfo), c.exit);
    const Vector3 laneMiddle = drive()->GetTargetPoint(drive()->roadInfo, 20, c.lane);
    EXPECT_NEAR(body()->position().z, laneMiddle.z, 0.15f);
    EXPECT_GT(std::fabs(body()->position().x), 40.0f);
  }
}

TEST_F(DriftTest, ReleaseBeforeTheCornerChoosesTheNearestDriftLine) {
  HoldDriftIntoCrossing(true);
  ASSERT_TRUE(drive()->isDrift);
  ASSERT_FALSE(engine()->BeginDriftRunning());
  ASSERT_EQ(engine()->curve, 3);
  const std::vector<Vector3> corners = engine()->DriftPosList();
  const Vector3 taxiNow = body()->position();

  drive()->CancelDrift();
  // The corner of lane 0 is the nearest one here (the next corner more than a lane away).
  EXPECT_EQ(engine()->curve, 0);
  EXPECT_TRUE(Vector3::Approx(engine()->DriftPoint(), engine()->DriftEndPosList()[0]));
  EXPECT_TRUE(engine()->BeginDriftRunning());
  EXPECT_EQ(engine()->Kn(), 0);
  EXPECT_EQ(engine()->alpha, 0.0f);
  Shape* path = WorkingPath();
  EXPECT_TRUE(Vector3::Approx(path->KnotWorldPosition(0), taxiNow, 1e-3f));
  EXPECT_TRUE(Vector3::Approx(path->KnotWorldPosition(1), corners[0], 1e-3f));
  EXPECT_TRUE(Vector3::Approx(path->KnotWorldPosition(2), Lane(0)->KnotWorldPosition(0), 1e-3f));

  ASSERT_TRUE(StepUntil([&] { return !engine()->BeginDriftRunning(); }, 100));
  StepSeconds(2.0f);
  EXPECT_NEAR(body()->position().z, drive()->GetTargetPoint(drive()->roadInfo, 20, 0).z, 0.15f);
}

TEST_F(DriftTest, ReleasePastTheCornerChangesNothing) {
  HoldDriftIntoCrossing(true);
  ASSERT_TRUE(drive()->isDrift);
  ASSERT_FALSE(engine()->BeginDriftRunning());
  // Put the taxi beyond its corner, nearer the drift end point than the corner is.
  const Vector3 end = engine()->DriftEndPosList()[3];
  const Vector3 corner = engine()->DriftPosList()[3];
  body()->SetPosition(Vector3::Lerp(corner, end, 0.6f) + Vector3(0, 0.5f, 0));
  const int knots = WorkingPath()->KnotCount();
  const Vector3 knot1 = WorkingPath()->KnotWorldPosition(1);

  drive()->CancelDrift();
  EXPECT_EQ(engine()->curve, 3);
  EXPECT_FALSE(engine()->BeginDriftRunning());
  EXPECT_EQ(WorkingPath()->KnotCount(), knots);
  EXPECT_TRUE(Vector3::Approx(WorkingPath()->KnotWorldPosition(1), knot1));
  EXPECT_FALSE(drive()->isInputDrift);
}

TEST_F(DriftTest, DriftInsideTheCrossingChoosesTheExitAgainAndTurnsAtOnce) {
  Build(1);
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) == "B"; }));
  drive()->CrossTriggerDraft();  // the crossing's trigger volume
  ASSERT_EQ(drive()->taxiState, TaxiState::CrossRoadTurn);
  Step();
  const Vector3 at = body()->position();
  drive()->Drift(false);
  EXPECT_EQ(RoadName(drive()->roadInfo), "E");
  EXPECT_EQ(RoadName(drive()->lastRoadInfo), "A");
  EXPECT_TRUE(drive()->roadInfo.isCanDraft);
  EXPECT_TRUE(drive()->isDrift);
  EXPECT_EQ(drive()->taxiState, TaxiState::Draft);
  EXPECT_EQ(engine()->DriftPosList().size(), 2u);
  EXPECT_TRUE(Vector3::Approx(WorkingPath()->KnotWorldPosition(0), at, 1e-3f));
  ASSERT_TRUE(StepUntil([&] { return !drive()->isDrift; }, 300));
  StepSeconds(2.0f);
  EXPECT_EQ(RoadName(drive()->roadInfo), "E");
  EXPECT_GT(body()->position().x, 40.0f);
}

// The crossing's volume reaches a little way over the road's end, and a taxi between two lanes
// reaches the end only at the line across it: a drift held in that gap, before the road end,
// has no exit to choose again yet (on the first road the road record names no crossing at all).
// The held drift chooses it at the road's end.
TEST_F(DriftTest, DriftInsideTheCrossingShortOfTheRoadEndTurnsThereByTheHeldDrift) {
  Build(1);
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return body()->position().z > 196.0f; }));
  ASSERT_EQ(RoadName(drive()->roadInfo), "A");
  const float speed = Speed();
  LogCapture log;
  drive()->CrossTriggerDraft();
  drive()->Drift(true);
  EXPECT_EQ(RoadName(drive()->roadInfo), "A");
  EXPECT_EQ(drive()->taxiState, TaxiState::Draft);
  EXPECT_FLOAT_EQ(Speed(), speed);  // not stopped for a road "without a crossing"
  EXPECT_EQ(log.text(), "");
  ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) != "A"; }, 100));
  EXPECT_EQ(RoadName(drive()->roadInfo), "W");
  EXPECT_TRUE(drive()->isDrift);
  drive()->CancelDrift();
  StepSeconds(3.0f);
  EXPECT_NE(drive()->taxiState, TaxiState::Wait);
  EXPECT_LT(body()->position().x, -20.0f);  // on along W, westward
  EXPECT_LT(std::fabs(YawDelta(Yaw(), 270.0f)), 10.0f);
}

// The plus city without its east road, and B's points laid from its far end: a crossing with no
// turn to the right, and a road on that the taxi drives against its point order. A left drift
// held through the road's end takes W; a right drift begun in the crossing then has no turn to
// take and chooses B, straight on. The taxi goes on north from where it is: never back along
// the drift path it had for W (that path, driven B's way, took it back toward where the drift
// began, and there the road ended as if the taxi had come to the crossing beyond B).
TEST_F(DriftTest, ADriftInsideTheCrossingWithNoTurnThatSideGoesStraightOnFromWhereTheTaxiIs) {
  SelectStage("A", 1, 1, "B", "1");
  TaxiTestWorld world;
  RoadBuilder& roads = world.roads();
  Road* a = roads.AddStraightRoad("A", {0, 0, 0}, {0, 0, 200}, 27);
  Road* b = roads.AddStraightRoad("B", {0, 0, 640}, {0, 0, 240}, 27);
  Road* w = roads.AddStraightRoad("W", {-20, 0, 220}, {-220, 0, 220}, 35);
  roads.AddCrossing("X", {0, 0, 220}, {a, b, w, nullptr});
  for (Road* r : {a, b, w}) roads.CapEnds(r);
  world.AddStartMarker({12, 0, 40});
  world.AddGoalMarker({0, 0, 600});
  taxi = world.AddTaxi();
  world.Finish();
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return body()->position().z > 150.0f; }));
  drive()->Drift(true);
  ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) != "A"; }));
  ASSERT_EQ(RoadName(drive()->roadInfo), "W");
  drive()->CrossTriggerDraft();
  ASSERT_EQ(drive()->taxiState, TaxiState::CrossRoadTurn);
  Step();
  drive()->Drift(false);
  ASSERT_EQ(RoadName(drive()->roadInfo), "B");
  EXPECT_FALSE(drive()->roadInfo.isCanDraft);
  EXPECT_FALSE(drive()->isDrift);  // no swing toward W
  float z = body()->position().z, mostBack = 0;
  for (int i = 0; i < 150; ++i) {
    Step();
    mostBack = std::max(mostBack, z - body()->position().z);
    z = body()->position().z;
  }
  drive()->CancelDrift();
  StepSeconds(1.0f);
  EXPECT_LT(mostBack, 0.01f) << "went back toward the drift's start";
  EXPECT_EQ(RoadName(drive()->roadInfo), "B");
  EXPECT_GT(body()->position().z, 260.0f);
  EXPECT_LT(std::fabs(body()->position().x), 13.5f) << "off B, on the old exit's path";
}

TEST_F(DriftTest, TutorialRules) {
  Build(1);
  DriveOff();
  Constant::isDebug = false;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // Before the drift lesson a drift gesture changes lane instead.
  profile.SetGuideStep(3);
  drive()->Drift(true);
  EXPECT_FALSE(drive()->isInputDrift);
  EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
  EXPECT_EQ(engine()->curve, 1);
  ASSERT_TRUE(StepUntil([&] { return !drive()->IsChangeLine(); }, 200));
  // In the drift lesson every drift goes left.
  profile.SetGuideStep(4);
  GlobalStaticData::isShowGuide = true;
  drive()->Drift(false);
  EXPECT_TRUE(drive()->isInputDrift);
  EXPECT_TRUE(drive()->isDraftingLeft);
  GlobalStaticData::isShowGuide = false;
}

// A lane change begun just short of a corner, with a drift held for the corner: the change
// cannot be done by the road's end (the taxi reaches it between the lanes, more than 3 units
// from either lane's end), and a drift held from there must still take the taxi round the
// corner onto the road ahead. The corner is a crossing of two roads: the only way on from "P"
// (east) is a left turn onto "Q" (north).
TEST_F(DriftTest, ALaneChangeAtTheRoadEndGivesWayToTheDriftRoundTheCorner) {
  struct Case {
    float before;  // the change begins this far short of P's end
    int after;     // the drift is held this many frames later
  };
  // 9 and 5: the drift slows the taxi's way over so that it reaches the end between the lanes;
  // 5 and 15: the drift is held once the taxi is in the crossing, the change still running.
  const Case cases[] = {{9, 5}, {7, 5}, {5, 5}, {9, 15}, {7, 15}, {5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " short of the end, drift " << c.after << " frames later");
    World::Reset();
    SelectStage("P", 1, 1, "Q");
    TaxiTestWorld world;
    RoadBuilder& rb = world.roads();
    Road* p = rb.AddStraightRoad("P", {0, 0, 0}, {150.5f, 0, 0}, 19, 3.0f);
    Road* q = rb.AddStraightRoad("Q", {160, 0, 9.5f}, {160, 0, 300}, 19, 3.0f);
    rb.AddCrossing("Y", {160, 0, 0}, {q, nullptr, nullptr, p});
    rb.CapEnds(p);
    rb.CapEnds(q);
    world.AddStartMarker({20, 0, -8});  // eastward in lane 1 (z = -4)
    world.AddGoalMarker({160, 0, 250});
    taxi = world.AddTaxi();
    world.Finish();
    DriveOff();
    drive()->ChangeLine(true, false);  // over to lane 0 (z = 4) early on
    ASSERT_TRUE(StepUntil([&] { return body()->position().x > 150.5f - c.before; }));
    drive()->ChangeLine(false, false);  // and back to lane 1 just short of the end
    ASSERT_EQ(engine()->curve, 1);

    float pastTheEnd = -1;  // how far past P's end the taxi went on P
    float worstBack = 1;    // the sweep's test: a step's direction against the last 20 steps'
    std::vector<Vector3> at;
    for (int i = 0; i < 200; ++i) {
      if (i == c.after) drive()->Drift(true);
      Step();
      const Vector3 now = body()->position();
      if (RoadName(drive()->roadInfo) == "P") pastTheEnd = std::max(pastTheEnd, now.x - 150.5f);
      if (at.size() >= 20) {
        const Vector3 from = at[at.size() - 20], last = at.back();
        const Vector3 way(last.x - from.x, 0, last.z - from.z), step(now.x - last.x, 0, now.z - last.z);
        if (way.magnitude() > 0.5f && step.magnitude() > 0.05f) {
          worstBack = std::min(worstBack, Vector3::Dot(way.normalized(), step.normalized()));
        }
      }
      at.push_back(now);
    }
    // The road ends at its end, not somewhere in the crossing beyond.
    EXPECT_LT(pastTheEnd, 1.0f);
    EXPECT_EQ(engine()->changeLineInfo.next_kn, -1);
    // Round the corner and on up Q, never back toward P.
    EXPECT_EQ(RoadName(drive()->roadInfo), "Q");
    EXPECT_GT(body()->position().z, 40.0f);
    EXPECT_LT(std::fabs(YawDelta(Yaw(), 0.0f)), 15.0f);
    EXPECT_GT(worstBack, -0.25f);
  }
}
