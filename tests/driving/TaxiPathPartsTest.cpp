// The pure parts of the taxi's path handling, each on a road or two shapes and no taxi: the lane
// layout of a road, the path edits of a lane change and of a drift, and the ramp flight's phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <vector>

#include "driving/DriftPath.h"
#include "driving/FlightPhase.h"
#include "driving/LaneBuilder.h"
#include "driving/LaneChangePath.h"
#include "platform/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/Road.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "world/RoadInfo.h"

using namespace fr;

namespace {

class TaxiPathPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
  }
  void TearDown() override {
    World::Reset();
    Log::SetStderr(true);
  }
  // A straight road along +x from x = 0, `points` points 10 apart, its left edge at z = +w/2.
  static Road* StraightRoad(int points, float width, float z0 = 0.0f) {
    Road* r = GameObject::Create("road")->AddComponent<Road>();
    r->roadWidth = width;
    for (int i = 0; i < points; ++i) {
      const float x = 10.0f * static_cast<float>(i);
      r->centerPoints.push_back({x, 0, z0});
      r->leftPoints.push_back({x, 0, z0 + width / 2});
      r->rightPoints.push_back({x, 0, z0 - width / 2});
    }
    return r;
  }
  static Shape* Line(const char* name, float z, int knots, float spacing = 10.0f) {
    Shape* s = GameObject::Create(name)->AddComponent<Shape>();
    std::vector<Vector3> pts;
    for (int i = 0; i < knots; ++i) pts.push_back({spacing * static_cast<float>(i), 0, z});
    s->transform()->SetPosition(pts.back());
    s->RebuildFromWorldPoints(pts);
    return s;
  }
};

}  // namespace

TEST_F(TaxiPathPartsTest, LanesSplitTheRoadLessItsMarginsAndCountFromTheLeftEdge) {
  // 19 wide: 16 for lanes after the 1.5 margins, so two lanes of 8.
  Road* road = StraightRoad(7, 19.0f);
  EXPECT_EQ(LaneBuilder::LaneCount(19.0f), 2);
  EXPECT_EQ(LaneBuilder::LaneCount(35.0f), 4);
  EXPECT_EQ(LaneBuilder::LaneCount(11.5f), 2);  // a part lane counts as one
  struct Case { int index, line; float x, z; } cases[] = {
      {0, 0, 0, 9.5f - 1.5f - 4.0f}, {0, 1, 0, 9.5f - 1.5f - 12.0f}, {3, 0, 30, 4.0f},
      {-5, 0, 0, 4.0f},  {99, 1, 60, -4.0f},  // indices clamp to the road's points
  };
  for (const Case& c : cases) {
    const Vector3 p = LaneBuilder::LanePoint(road, c.index, c.line, 2);
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.index << "/" << c.line;
    EXPECT_NEAR(p.z, c.z, 1e-4f) << c.index << "/" << c.line;
  }
  EXPECT_TRUE(Vector3::Approx(LaneBuilder::LanePoint(nullptr, 0, 0, 2), Vector3::zero()));
}

TEST_F(TaxiPathPartsTest, LaneKnotsTakeEveryStepthPointAndTheLastAndALeadInFromTheOldExit) {
  Road* oldRoad = StraightRoad(4, 19.0f);
  Road* newRoad = StraightRoad(8, 19.0f, 0.0f);
  // The new road continues the old one 40 further on.
  for (auto* pts : {&newRoad->centerPoints, &newRoad->leftPoints, &newRoad->rightPoints}) {
    for (Vector3& p : *pts) p.x += 70.0f;
  }
  RoadInfo from, to;
  from.theRoad = oldRoad;
  to.theRoad = newRoad;
  LaneBuilder lanes;
  lanes.Build(to, nullptr, 2, 3);
  ASSERT_EQ(lanes.Count(), 2);
  // Points 0 and 3 (every third up to the third last), then the last, 7.
  ASSERT_EQ(lanes.Knots(0).size(), 3u);
  EXPECT_NEAR(lanes.Knots(0)[1].x, 100.0f, 1e-4f);
  EXPECT_NEAR(lanes.Knots(0)[2].x, 140.0f, 1e-4f);
  EXPECT_TRUE(Vector3::Approx(lanes.Starts()[1], LaneBuilder::LanePoint(newRoad, 0, 1, 2)));
  EXPECT_TRUE(Vector3::Approx(lanes.Ends()[1], LaneBuilder::LanePoint(newRoad, 7, 1, 2)));

  // With the lead-in each lane starts at the same lane's exit of the old road (x = 30) and runs
  // to the new road's start in steps.
  lanes.Build(to, &from, 2, 3);
  for (int line = 0; line < 2; ++line) {
    const std::vector<Vector3>& k = lanes.Knots(line);
    ASSERT_GT(k.size(), 3u);
    EXPECT_NEAR(k.front().x, 30.0f, 1e-3f);
    EXPECT_NEAR(k.front().z, LaneBuilder::LanePoint(oldRoad, 3, line, 2).z, 1e-3f);
    for (size_t i = 1; i < k.size(); ++i) EXPECT_GT(k[i].x, k[i - 1].x) << "line " << line << " knot " << i;
  }
  // Driven the other way from the old road's direction, lane 0 is entered from the old lane 1.
  to.isReverse = true;
  lanes.Build(to, &from, 2, 3);
  EXPECT_NEAR(lanes.Knots(0).back().z, LaneBuilder::LanePoint(oldRoad, 3, 1, 2).z, 1e-3f);
}

TEST_F(TaxiPathPartsTest, TheStartLaneIsOnTheRightOfTheTravelDirection) {
  Road* road = StraightRoad(5, 19.0f);
  struct Case { Vector3 marker; int lane; bool reverse; } cases[] = {
      {{20, 0, -12}, 1, false},  // beside the right edge: forward, last lane
      {{20, 0, 12}, 0, true},    // beside the left edge: reverse, lane 0
      {{20, 0, 0}, 0, true},     // in the middle: the left edge wins the tie
  };
  for (const Case& c : cases) {
    const LaneBuilder::Start s = LaneBuilder::StartLane(*road, c.marker, 2);
    EXPECT_EQ(s.lane, c.lane) << c.marker.z;
    EXPECT_EQ(s.reverse, c.reverse) << c.marker.z;
  }
}

TEST_F(TaxiPathPartsTest, ALaneChangeKeepsThePathBehindAndWaitsForTheJoinedKnot) {
  struct Case { float taxiX; bool reverse, undo; bool midLane; } cases[] = {
      {15, false, false, true},  {15, true, false, true}, {15, false, true, false},
      {95, false, false, false},  // past the lane's last knot: done when the next road begins
  };
  for (const Case& c : cases) {
    World::Reset();
    Shape* wp = Line("work", 0.0f, 11);
    Shape* lane = Line("lane", 8.0f, 11);
    std::vector<Vector3> scratch;
    const LaneChangePath::Edit e =
        LaneChangePath::Apply(*wp, *lane, {c.taxiX, 0, 0}, 1, c.reverse, false, c.undo, scratch);
    const std::string at = std::to_string(c.taxiX) + (c.reverse ? " rev" : "") + (c.undo ? " undo" : "");
    EXPECT_EQ(e.joinedMidLane, c.midLane) << at;
    if (c.undo) {
      EXPECT_EQ(e.doneAt, -1) << at;
    } else {
      EXPECT_GE(e.doneAt, 0) << at;
    }
    if (c.midLane) {
      // The joined knot lies on the new lane ahead of the taxi in its travel direction.
      EXPECT_NEAR(e.joinPos.z, 8.0f, 1e-4f) << at;
      EXPECT_TRUE(c.reverse ? e.joinPos.x < c.taxiX : e.joinPos.x > c.taxiX) << at;
    }
    // Behind the taxi the old path stays; the path ends on the new lane.
    const int n = wp->KnotCount();
    const Vector3 ahead = wp->KnotWorldPosition(c.reverse ? 0 : n - 1);
    EXPECT_NEAR(ahead.z, 8.0f, 1e-4f) << at;
    EXPECT_EQ(wp->draftEnd.size(), lane->draftEnd.size()) << at;
  }
}

TEST_F(TaxiPathPartsTest, AFlightClimbsHoldsItsHeightForASecondAndStaysOnUntilItLands) {
  Rigidbody* body = GameObject::Create("taxi")->AddComponent<Rigidbody>();
  body->SetPosition({0, 1, 0});
  FlightPhase f;
  const FlightPhase::Steps steps;
  ASSERT_TRUE(f.Begin(body, 3.0f));
  EXPECT_FALSE(f.Begin(body, 9.0f));  // a second ramp in mid-air changes nothing
  EXPECT_FALSE(body->useGravity());
  int climb = 0;
  while (f.ForwardTime() == 0.0f && climb < 100) {
    EXPECT_FALSE(f.Step(*body, 0.02f, steps));
    ++climb;
  }
  EXPECT_EQ(climb, 4);  // 0.5 a step from 1 to 3
  EXPECT_NEAR(body->position().y, 3.0f, 1e-4f);
  int level = 0;
  while (!f.Step(*body, 0.02f, steps) && level < 100) ++level;
  EXPECT_NEAR(static_cast<float>(level), 49.0f, 1.0f);  // a second of 0.02 steps
  EXPECT_NEAR(body->position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
  f.End(body);
  EXPECT_TRUE(body->useGravity());
  EXPECT_TRUE(f.IsFlying());  // until the wheels are down
  f.Land();
  EXPECT_FALSE(f.IsFlying());
  EXPECT_TRUE(f.Begin(body, 5.0f));
}

TEST_F(TaxiPathPartsTest, AFlightPitchesTheNoseButKeepsTheHeadingItTookOffWith) {
  // Off a ramp in any direction the taxi flies straight: only its nose goes up and down, so it
  // lands facing the way it flew (turned in the air, it came down sideways and could roll over).
  for (const float yaw : {0.0f, 45.0f, 90.0f, 180.0f, 235.0f, 300.0f}) {
    Rigidbody* body = GameObject::Create("taxi")->AddComponent<Rigidbody>();
    body->SetPosition({0, 1, 0});
    body->SetRotation(Quaternion::Euler(0, yaw, 0));
    FlightPhase f;
    const FlightPhase::Steps steps;
    ASSERT_TRUE(f.Begin(body, 7.0f));
    float mostPitch = 0, mostTurn = 0, mostRoll = 0;
    for (int i = 0; i < 200 && !f.Step(*body, 0.02f, steps); ++i) {
      const Vector3 fwd = body->rotation() * Vector3::forward();
      const Vector3 right = body->rotation() * Vector3::right();
      const float heading = std::atan2(fwd.x, fwd.z) * 57.29578f;
      mostTurn = std::max(mostTurn, std::fabs(std::remainder(heading - yaw, 360.0f)));
      mostRoll = std::max(mostRoll, std::fabs(right.y));
      mostPitch = std::max(mostPitch, std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * 57.29578f);
    }
    EXPECT_LT(mostTurn, 0.5f) << "degrees turned in the air, yaw " << yaw;
    EXPECT_LT(mostRoll, 1e-3f) << "rolled in the air, yaw " << yaw;
    EXPECT_GT(mostPitch, 5.0f) << "the nose lifts in the climb, yaw " << yaw;
    World::Reset();
  }
}

TEST_F(TaxiPathPartsTest, AFlightLiftsTheNoseAsFarOnEveryHeading) {
  // The climb lifts the nose 2 degrees a step up to its limit, near 10 degrees, and the level
  // phase brings it down: whichever way the ramp faces (the limit was read off the raw rotation,
  // which only matches the nose facing +z, and other headings climbed nose-up to 26 degrees).
  struct Run { float peak = 0, atLevelEnd = 0; };
  auto fly = [](float yaw) {
    Rigidbody* body = GameObject::Create("taxi")->AddComponent<Rigidbody>();
    body->SetPosition({0, 1, 0});
    body->SetRotation(Quaternion::Euler(0, yaw, 0));
    FlightPhase f;
    const FlightPhase::Steps steps;
    EXPECT_TRUE(f.Begin(body, 7.0f));
    Run r;
    for (int i = 0; i < 200 && !f.Step(*body, 0.02f, steps); ++i) {
      const Vector3 fwd = body->rotation() * Vector3::forward();
      r.peak = std::max(r.peak, std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * 57.29578f);
    }
    const Vector3 fwd = body->rotation() * Vector3::forward();
    r.atLevelEnd = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * 57.29578f;
    World::Reset();
    return r;
  };
  const Run north = fly(0.0f);
  EXPECT_NEAR(north.peak, 10.0f, 0.6f);
  EXPECT_LT(north.atLevelEnd, north.peak - 3.0f) << "the level phase brings the nose down";
  for (const float yaw : {90.0f, 180.0f, 270.0f, 45.0f, -135.0f}) {
    const Run r = fly(yaw);
    EXPECT_NEAR(r.peak, north.peak, 0.05f) << "nose-up in the climb, yaw " << yaw;
    EXPECT_NEAR(r.atLevelEnd, north.atLevelEnd, 0.05f) << "nose at the level phase's end, yaw " << yaw;
  }
}

TEST_F(TaxiPathPartsTest, ALaneTakenInsideACrossingStartsAtTheTaxiWithNothingBehindIt) {
  // A lane of knots at x 0, 10 .. 40 whose start lies behind the taxi at x 13 (forward) or 27
  // (reverse, driven toward x 0): the path begins at the taxi and runs on only ahead of it.
  // Short of the lane every knot stays; past its end the end.
  struct Case { bool reverse; float taxiX; int knots; float firstAhead; } cases[] = {
      {false, 13, 4, 20}, {true, 27, 4, 20}, {false, -5, 6, 0}, {false, 45, 2, 40},
      {true, 45, 6, 40}, {true, -5, 2, 0},
  };
  for (const Case& c : cases) {
    World::Reset();
    Shape* wp = Line("work", 0.0f, 5);
    const Vector3 taxi{c.taxiX, 0, 0.5f};
    DriftPath::StartAtTaxi(*wp, taxi, c.reverse);
    const std::string at = std::string(c.reverse ? "reverse " : "forward ") + std::to_string(c.taxiX);
    ASSERT_EQ(wp->KnotCount(), c.knots) << at;
    const int first = c.reverse ? wp->KnotCount() - 1 : 0, step = c.reverse ? -1 : 1;
    EXPECT_TRUE(Vector3::Approx(wp->KnotWorldPosition(first), taxi, 1e-4f)) << at;
    EXPECT_NEAR(wp->KnotWorldPosition(first + step).x, c.firstAhead, 1e-4f) << at;
    // The lane's far end stays where it was (the road's end is found there).
    EXPECT_NEAR(wp->KnotWorldPosition(c.reverse ? 0 : wp->KnotCount() - 1).x, c.reverse ? 0.0f : 40.0f, 1e-4f) << at;
  }
}

TEST_F(TaxiPathPartsTest, ADriftPathStartsAtTheTaxiThroughTheCornerOnlyWhenTheCornerIsAhead) {
  struct Case { bool reverse; float cornerX; bool kept; } cases[] = {
      {false, 5, true}, {false, -5, false}, {true, -5, true}, {true, 5, false},
  };
  for (const Case& c : cases) {
    World::Reset();
    Shape* lane = Line("lane", 8.0f, 5);
    Shape* wp = Line("work", 0.0f, 2);
    const Vector3 taxi{0, 0, 0};
    DriftPath::LayOnLane(*wp, *lane, taxi);
    ASSERT_EQ(wp->KnotCount(), 5);
    EXPECT_TRUE(Vector3::Approx(wp->KnotWorldPosition(3), lane->KnotWorldPosition(3), 1e-4f));
    const Vector3 heading{c.reverse ? -1.0f : 1.0f, 0, 0};
    DriftPath::InsertCorner(*wp, {c.cornerX, 0, 4}, taxi, heading, c.reverse);
    const std::string at = std::string(c.reverse ? "reverse " : "forward ") + std::to_string(c.cornerX);
    ASSERT_EQ(wp->KnotCount(), c.kept ? 7 : 6) << at;
    // In travel direction the path begins at the taxi, then (when kept) the corner.
    const int first = c.reverse ? wp->KnotCount() - 1 : 0, step = c.reverse ? -1 : 1;
    EXPECT_TRUE(Vector3::Approx(wp->KnotWorldPosition(first), taxi, 1e-4f)) << at;
    if (c.kept) {
      EXPECT_NEAR(wp->KnotWorldPosition(first + step).x, c.cornerX, 1e-4f) << at;
    }
  }
}
