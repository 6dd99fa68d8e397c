// Lane changes: the working path keeps what lies behind the taxi's knot and goes on along the
// new lane from that lane's first knot ahead of the taxi; the change ends when the taxi's
// segment reaches the joined knot.
#include <cmath>

#include "driving/TaxiDriveFixture.h"
#include "platform/roads/Road.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;

namespace {

bool KnotAt(Shape* s, int i, const Vector3& w, float eps = 1e-3f) {
  return Vector3::Approx(s->KnotWorldPosition(i), w, eps);
}

}  // namespace

class LaneChangeTest : public TaxiDriveTest {
 protected:
  // Drives off and on until the taxi has just entered segment `segment` (its next knot is a
  // whole segment ahead).
  void DriveToSegment(int segment) {
    DriveOff();
    ASSERT_TRUE(StepUntil([&] { return engine()->Kn() == segment - 1; }));
    ASSERT_TRUE(StepUntil([&] { return engine()->Kn() == segment; }));
  }
};

TEST_F(LaneChangeTest, ForwardChangeTakesTheNewLaneAfterTheTaxisKnotAndCompletesThere) {
  Build(1);  // forward in lane 2
  DriveToSegment(5);
  const int k = engine()->Kn();
  drive()->ChangeLine(true, false);  // left, in travel direction: lane 1

  EXPECT_EQ(engine()->curve, 1);
  EXPECT_EQ(drive()->lastCurve, 2);
  EXPECT_TRUE(drive()->isChangeLeft);
  EXPECT_EQ(engine()->changeLineInfo.next_kn, k + 1);
  EXPECT_TRUE(drive()->IsChangeLine());
  Shape* path = WorkingPath();
  ASSERT_EQ(path->KnotCount(), Lane(1)->KnotCount());
  for (int i = 0; i <= k; ++i) EXPECT_TRUE(KnotAt(path, i, Lane(2)->KnotWorldPosition(i))) << i;
  for (int i = k + 1; i < path->KnotCount(); ++i) EXPECT_TRUE(KnotAt(path, i, Lane(1)->KnotWorldPosition(i))) << i;
  EXPECT_TRUE(Vector3::Approx(engine()->changeLineInfo.nextPos, Lane(1)->KnotWorldPosition(k + 1)));

  // A second change while this one runs is refused.
  drive()->ChangeLine(true, false);
  EXPECT_EQ(engine()->curve, 1);

  // It completes on the physics step whose segment is the target knot.
  int segmentAtEnd = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (engine()->changeLineInfo.next_kn >= 0) return false;
    segmentAtEnd = engine()->Kn();
    return true;
  }));
  EXPECT_EQ(segmentAtEnd, k + 1);
  EXPECT_FALSE(drive()->IsChangeLine());
  // Settled in lane 1 (x = 0), held there.
  StepSeconds(1.0f);
  EXPECT_NEAR(body()->position().x, 0.0f, 0.1f);
  EXPECT_LT(OffPath(), 0.1f);
}

TEST_F(LaneChangeTest, OutermostLaneRefusesTheChangeTowardTheEdge) {
  struct Case {
    int marker;        // 1: forward in lane 2 (rightmost); 2: reverse in lane 0 (rightmost)
    bool changeLeft;   // toward the edge?
    bool refused;
  };
  const Case cases[] = {{1, false, true}, {1, true, false}, {2, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "marker " << c.marker << " left " << c.changeLeft);
    World::Reset();
    Build(c.marker);
    DriveOff();
    StepSeconds(0.5f);
    const int before = engine()->curve;
    drive()->ChangeLine(c.changeLeft, false);
    if (c.refused) {
      EXPECT_EQ(engine()->curve, before);
      EXPECT_EQ(engine()->changeLineInfo.next_kn, -1);
    } else {
      // Left in travel direction: one lane down going forward, one lane up in reverse.
      EXPECT_EQ(engine()->curve, c.marker == 1 ? before - 1 : before + 1);
      EXPECT_GE(engine()->changeLineInfo.next_kn, 0);
    }
  }
}

TEST_F(LaneChangeTest, ReverseChangeJoinsTheNewLaneAtItsKnotAheadAndCompletesPastIt) {
  Build(2);  // reverse in lane 0, from z = 160 south
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return engine()->Kn() == 5; }));
  const int k = engine()->Kn();
  drive()->ChangeLine(true, false);  // left in reverse: lane 1

  EXPECT_EQ(engine()->curve, 1);
  // Travelling toward knot 0, knot k is the one ahead: the new lane up to it, the old path
  // behind it. Done once the taxi has passed it.
  EXPECT_EQ(engine()->changeLineInfo.next_kn, k - 1);
  Shape* path = WorkingPath();
  ASSERT_EQ(path->KnotCount(), Lane(0)->KnotCount());
  for (int i = k; i >= 0; --i) EXPECT_TRUE(KnotAt(path, i, Lane(1)->KnotWorldPosition(i))) << i;
  for (int i = k + 1; i < path->KnotCount(); ++i) EXPECT_TRUE(KnotAt(path, i, Lane(0)->KnotWorldPosition(i))) << i;

  int segmentAtEnd = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (engine()->changeLineInfo.next_kn >= 0) return false;
    segmentAtEnd = engine()->Kn();
    return true;
  }));
  EXPECT_EQ(segmentAtEnd, k - 1);
  StepSeconds(1.0f);
  EXPECT_NEAR(body()->position().x, 0.0f, 0.1f);  // lane 1 of A is its middle
}

TEST_F(LaneChangeTest, ReverseChangeLineUndoesTheChangeWithoutACompletion) {
  Build(1);
  DriveToSegment(4);
  drive()->ChangeLine(true, false);
  Step(3);
  ASSERT_GE(engine()->changeLineInfo.next_kn, 0);
  const int k = engine()->Kn();

  // The bounce off a big car that takes the change back is already running, and a bounce
  // refuses lane changes, but not this one.
  engine()->SetIsHitBounce(true);
  drive()->ReverseChangeLine();
  EXPECT_EQ(engine()->curve, 2);  // back to the lane it came from
  EXPECT_EQ(drive()->lastCurve, 1);
  EXPECT_FALSE(drive()->isChangeLeft);
  EXPECT_EQ(engine()->changeLineInfo.next_kn, -1);
  // From the taxi's knot on, the path is lane 2 again.
  Shape* path = WorkingPath();
  for (int i = k; i < path->KnotCount(); ++i) EXPECT_TRUE(KnotAt(path, i, Lane(2)->KnotWorldPosition(i))) << i;

  drive()->ChangeLine(true, false);  // refused during the bounce
  EXPECT_EQ(engine()->curve, 2);
  engine()->SetIsHitBounce(false);
  // No change is under way, so none completes; the taxi ends up back in lane 2.
  for (int i = 0; i < 100; ++i) {
    Step();
    ASSERT_EQ(engine()->changeLineInfo.next_kn, -1);
  }
  EXPECT_NEAR(body()->position().x, 8.0f, 0.1f);
}

TEST_F(LaneChangeTest, BigCarAheadCutsOverAtTheMidpoint) {
  Build(1);
  DriveToSegment(5);
  const int k = engine()->Kn();
  drive()->bIsInNpcBigCarRay = true;  // as the look-ahead would find it this frame
  const SplineHit beside = Lane(1)->NearestPointXZ(body()->position(), 15);
  drive()->ChangeLine(true, false);
  // Halfway from beside the taxi to the knot it would join at.
  const Vector3 mid = (beside.point + Lane(1)->KnotWorldPosition(k + 1)) * 0.5f;
  EXPECT_TRUE(KnotAt(WorkingPath(), k + 1, mid));
  EXPECT_TRUE(KnotAt(WorkingPath(), k + 2, Lane(1)->KnotWorldPosition(k + 2)));
}

TEST_F(LaneChangeTest, RefusedOutsideMovingAndWhileFlying) {
  Build(1);
  StepSeconds(5.2f);
  ASSERT_EQ(drive()->taxiState, TaxiState::Boost);
  drive()->ChangeLine(true, false);
  EXPECT_EQ(engine()->curve, 2);
  DriveOff();
  engine()->StartFly({}, {}, {0, 8, 0}, {});
  drive()->ChangeLine(true, false);
  EXPECT_EQ(engine()->curve, 2);
}

TEST_F(LaneChangeTest, ChangeRunningAtTheRoadEndFinishesAtKnotOneOfTheNextRoad) {
  Build(1);
  DriveOff();
  // On the last segment of A the target is A's last knot; the crossing moves it to knot 1 of B.
  const int last = Lane(2)->KnotCount() - 1;
  ASSERT_TRUE(StepUntil([&] { return engine()->Kn() == last - 1; }));
  drive()->ChangeLine(true, false);
  EXPECT_EQ(engine()->changeLineInfo.next_kn, last);
  ASSERT_TRUE(StepUntil([&] { return drive()->roadInfo.theRoad && drive()->roadInfo.theRoad->name() == "B"; }));
  EXPECT_EQ(engine()->changeLineInfo.next_kn, 1);
  EXPECT_EQ(engine()->curve, 1);
  int segmentAtEnd = -1;
  ASSERT_TRUE(StepUntil([&] {
    if (engine()->changeLineInfo.next_kn >= 0) return false;
    segmentAtEnd = engine()->Kn();
    return true;
  }));
  EXPECT_EQ(segmentAtEnd, 1);
}

TEST_F(LaneChangeTest, ChangeRunningAtTheRoadEndInReverseFinishesAtTheSecondToLastKnot) {
  // A change started on a reverse road's last segment completes on the next step, before the
  // road end; the rule for one still running at the crossing is checked on the engine itself.
  Build(3, "B");  // B southbound, toward the crossing
  DriveOff();
  ASSERT_TRUE(engine()->isReverse);
  engine()->changeLineInfo.next_kn = 3;
  engine()->InitPathData(true, false);
  EXPECT_EQ(engine()->changeLineInfo.next_kn, WorkingPath()->KnotCount() - 2);
  engine()->changeLineInfo.next_kn = -1;
  engine()->InitPathData(true, false);
  EXPECT_EQ(engine()->changeLineInfo.next_kn, -1);
}

namespace {

std::string RoadName(const RoadInfo& r) { return r.theRoad ? r.theRoad->name() : std::string("-"); }

}  // namespace

// The taxi goes over to the new lane smoothly and soon, whatever path it is on: a plain lane,
// the last segment of a reverse road, the drift path kept after a drift (two extra knots at its
// start). Measured: the travel until the body is on the new lane, and every step on the way
// against what the speed allows (with the slack of the shipped stages' trace check).
TEST_F(LaneChangeTest, TheTaxiReachesTheNewLaneSoonAndWithoutAJump) {
  enum Where { ForwardOnA, ReverseOnBsLastSegment, AfterADriftOntoW };
  struct Case {
    Where where;
    bool left;
  };
  const Case cases[] = {{ForwardOnA, true}, {ReverseOnBsLastSegment, true}, {AfterADriftOntoW, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << c.where);
    World::Reset();
    switch (c.where) {
      case ForwardOnA:
        Build(1);
        DriveToSegment(5);
        break;
      case ReverseOnBsLastSegment:
        Build(3, "B");
        DriveOff();
        ASSERT_TRUE(StepUntil([&] { return engine()->Kn() == 0; }));
        break;
      case AfterADriftOntoW:
        Build(1);
        DriveOff();
        ASSERT_TRUE(StepUntil([&] { return body()->position().z > 150.0f; }));
        drive()->Drift(true);
        ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) == "W"; }));
        ASSERT_TRUE(StepUntil([&] { return engine()->BeginDriftRunning(); }, 300));
        ASSERT_TRUE(StepUntil([&] { return !engine()->BeginDriftRunning(); }, 100));
        StepSeconds(0.1f);
        break;
    }
    const int from = engine()->curve;
    drive()->ChangeLine(c.left, false);
    ASSERT_NE(engine()->curve, from);
    Vector3 last = body()->position();
    float travel = 0, offLane = 0, worstStep = 0;  // step length over what the speed allows
    float speed = Speed();
    for (int i = 0; i < 150; ++i) {
      Step();
      const Vector3 p = body()->position();
      const float d = std::hypot(p.x - last.x, p.z - last.z);
      worstStep = std::max(worstStep, d - (std::max(speed, Speed()) * 0.02f * 1.15f + 0.1f));
      speed = Speed();
      travel += d;
      last = p;
      // The lane shapes are those of the road the taxi is on, also after a crossing.
      const SplineHit h = Lane(engine()->curve)->NearestPointXZ(p, 15);
      offLane = std::hypot(p.x - h.point.x, p.z - h.point.z);
      if (offLane < 0.3f) break;
    }
    EXPECT_LT(offLane, 0.3f);
    // A lane is 8 units over: at most 35 degrees across, 12 units of travel, after the way to
    // the knot ahead it joins at (up to one knot spacing, 12 units here).
    EXPECT_LT(travel, 20.0f);
    EXPECT_LE(worstStep, 0.0f);
  }
}

// However near ahead the knot the change joins at lies (from a whole knot spacing down to half
// a lane, a way over of up to 60 degrees), the taxi goes over moving the way it faces: its
// wheels steer along the new lane, so speed across that way drags the tyres sideways (which
// trips the body over where the slope changes). Measured: the largest speed across the body's
// heading during the change, and its lean from upright.
TEST_F(LaneChangeTest, ASteepWayOverNeitherSlidesNorTipsTheTaxi) {
  // Frames driven into segment 5 (12 units long) before the change: the knot ahead comes nearer.
  for (const int frames : {0, 8, 14, 22}) {
    SCOPED_TRACE(testing::Message() << frames << " frames into the segment");
    World::Reset();
    Build(1);
    DriveToSegment(5);
    Step(frames);
    drive()->ChangeLine(true, false);
    float across = 0, tilt = 0;
    for (int i = 0; i < 60; ++i) {
      Step();
      const Vector3 v = body()->velocity();
      const Vector3 fwd = body()->rotation() * Vector3::forward();
      const Vector3 right = Vector3::Cross(Vector3::up(), Vector3(fwd.x, 0.0f, fwd.z).normalized());
      across = std::max(across, std::fabs(Vector3::Dot(Vector3(v.x, 0.0f, v.z), right)));
      tilt = std::max(tilt, Vector3::Angle(body()->rotation() * Vector3::up(), Vector3::up()));
    }
    // At some 20 units a second: 1 unit a second across is 3 degrees of slide.
    EXPECT_LT(across, 1.0f);
    EXPECT_LT(tilt, 3.0f);
  }
}
