// Road ends: the next road through the crossing, its lanes with the lead-in from the old lane's
// exit, the lane kept relative to the travel direction, and crossings that lead nowhere.
#include "driving/TaxiDriveFixture.h"
#include "platform/roads/Road.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;

namespace {

std::string RoadName(const RoadInfo& r) { return r.theRoad ? r.theRoad->name() : std::string("-"); }

}  // namespace

class CrossingTest : public TaxiDriveTest {
 protected:
  // Steps until the taxi is on `road`; true when it got there.
  bool DriveOnto(const std::string& road, int maxFrames = 2000) {
    return StepUntil([&] { return RoadName(drive()->roadInfo) == road; }, maxFrames);
  }
};

TEST_F(CrossingTest, StraightThroughStartsTheNewLaneAtTheOldLanesExit) {
  Build(1);  // A northbound in lane 2
  DriveOff();
  ASSERT_TRUE(DriveOnto("B"));
  EXPECT_EQ(RoadName(drive()->lastRoadInfo), "A");
  EXPECT_FALSE(drive()->roadInfo.isCanDraft);
  EXPECT_FALSE(drive()->isDrift);
  EXPECT_FALSE(engine()->isReverse);
  EXPECT_EQ(engine()->curve, 2);
  // The crossing step puts the search at the start of the new path.
  EXPECT_EQ(engine()->Kn(), 0);
  EXPECT_EQ(engine()->alpha, 0.0f);

  // Lane 2 of B: from A's lane-2 exit (8, 0, 200) a point every 6 units while a whole step
  // fits before B's first lane point (8, 0, 240); then every third road point of B.
  Shape* lane = Lane(2);
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(0), {8, 0, 200}, 1e-3f));
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(1), {8, 0, 206}, 1e-3f));
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(5), {8, 0, 230}, 1e-3f));
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(6), {8, 0, 240}, 1e-3f));
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(7), {8, 0, 252}, 1e-3f));
  // The road-end points of every lane travel with the lanes.
  ASSERT_EQ(WorkingPath()->draftEnd.size(), 3u);
  EXPECT_TRUE(Vector3::Approx(WorkingPath()->draftEnd[2], {8, 0, 640}, 1e-3f));

  // Through the crossing and on along B without leaving the lane.
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    Step();
    worst = std::max(worst, std::fabs(body()->position().x - 8.0f));
  }
  EXPECT_LT(worst, 0.1f);
  EXPECT_GT(body()->position().z, 240.0f);
}

TEST_F(CrossingTest, EnteringAReverseRoadStartsAtTheLastKnot) {
  Build(3, "B");  // B southbound (reverse) in lane 0
  DriveOff();
  ASSERT_TRUE(engine()->isReverse);
  ASSERT_EQ(engine()->curve, 0);
  ASSERT_TRUE(DriveOnto("A"));
  EXPECT_TRUE(engine()->isReverse);  // A's end lies at the crossing: run from its last point
  EXPECT_EQ(engine()->curve, 0);     // same direction flag: no mirroring
  EXPECT_EQ(engine()->Kn(), WorkingPath()->KnotCount() - 1);
  EXPECT_EQ(engine()->alpha, 1.0f);
  // The lead-in hangs off A's end, in reverse order: its last knot is B's lane-0 exit.
  Shape* lane = Lane(0);
  EXPECT_TRUE(Vector3::Approx(lane->KnotWorldPosition(lane->KnotCount() - 1), {-8, 0, 240}, 1e-3f));
  StepSeconds(2.0f);
  EXPECT_NEAR(body()->position().x, -8.0f, 0.1f);
  EXPECT_LT(body()->position().z, 205.0f);  // some 38 units on from B's exit at z = 240
}

TEST_F(CrossingTest, LaneIsKeptRelativeToTheTravelDirection) {
  struct Case {
    float fromWidth, toWidth;
    bool toReversed;   // the next road's points run toward the crossing
    int startLane;     // forward on the first road, its rightmost lane
    int lane;          // lane index on the next road
    float x;           // its middle
  };
  const Case cases[] = {
      {35, 19, false, 3, 1, 4.0f},  // 4 lanes into 2, same direction: clamped to the last lane
      {35, 19, true, 3, 0, 4.0f},   // into a road run the other way: mirrored (and clamped)
      {27, 27, true, 2, 0, 8.0f},   // mirrored: the rightmost lane stays the rightmost
      {27, 27, false, 2, 2, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromWidth << " -> " << c.toWidth << (c.toReversed ? " reversed" : ""));
    World::Reset();
    SelectStage("P", 1, 1, "Q");
    TaxiTestWorld world;
    RoadBuilder& rb = world.roads();
    Road* p = rb.AddStraightRoad("P", {0, 0, 0}, {0, 0, 200}, c.fromWidth);
    Road* q = c.toReversed ? rb.AddStraightRoad("Q", {0, 0, 640}, {0, 0, 240}, c.toWidth)
                           : rb.AddStraightRoad("Q", {0, 0, 240}, {0, 0, 640}, c.toWidth);
    rb.AddCrossing("Y", {0, 0, 220}, {p, q, nullptr, nullptr});
    rb.CapEnds(p);
    rb.CapEnds(q);
    world.AddStartMarker({c.fromWidth * 0.5f - 1.0f, 0, 40});
    world.AddGoalMarker({0, 0, 600});
    taxi = world.AddTaxi();
    world.Finish();
    DriveOff();
    ASSERT_EQ(engine()->curve, c.startLane);
    ASSERT_TRUE(DriveOnto("Q"));
    EXPECT_EQ(engine()->isReverse, c.toReversed);
    EXPECT_EQ(engine()->curve, c.lane);
    StepSeconds(2.5f);
    EXPECT_NEAR(body()->position().x, c.x, 0.1f);
    EXPECT_GT(body()->position().z, 250.0f);
  }
}

TEST_F(CrossingTest, ACrossingThatLeadsNowhereStopsTheTaxiWhereItIs) {
  SelectStage("P", 1, 1, "P");
  LogCapture log;
  TaxiTestWorld world;
  Road* p = world.roads().AddStraightRoad("P", {0, 0, 0}, {0, 0, 200}, 27);
  world.roads().AddCrossing("Y", {0, 0, 220}, {p, nullptr, nullptr, nullptr});
  world.roads().CapEnds(p);
  world.AddStartMarker({12, 0, 40});
  world.AddGoalMarker({0, 0, 150});
  taxi = world.AddTaxi();
  world.Finish();
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return drive()->taxiState == TaxiState::Wait; }, 1500));
  EXPECT_TRUE(log.Contains("no road leads on from the crossing ahead")) << log.text();
  EXPECT_GT(body()->position().z, 190.0f);
  StepSeconds(3.0f);
  EXPECT_EQ(drive()->taxiState, TaxiState::Wait);
  EXPECT_LT(Speed(), 0.1f);
  EXPECT_LT(body()->position().z, 215.0f);
}
