#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/roads/Crossing.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/TestCity.h"
#include "world/RoadManager.h"
#include "world/SampleMeshHeight.h"
#include "support/WorldTest.h"

using namespace fr;
using fr::test::TestCity;
using CrossType = Constant::CrossType;
using Direction = Constant::Direction;

namespace {

using RoadManagerTest = test::WorldTest;

const char* Name(const Road* r) { return r ? r->roadName().c_str() : "(none)"; }

// ---- the turn tables ---------------------------------------------------------------------------

TEST_F(RoadManagerTest, NextArmFollowsTheTurnTables) {
  auto* manager = GameObject::Create("Road Network")->AddComponent<RoadManager>();
  constexpr int kUntouched = -1;
  struct Row {
    CrossType type;
    int from;
    bool turn;
    bool left;
    int stem;
    int next;
    int draftLeftAfter;  // kUntouched, or the value the call leaves in m_isThreeDraftLeft
  };
  const CrossType kOther = static_cast<CrossType>(7);
  const Row rows[] = {
      // Four-way turns: arriving on 0 a left turn leads to 2, a right turn to 3, and so round.
      {CrossType::Four, 0, true, true, -1, 2, kUntouched},
      {CrossType::Four, 0, true, false, -1, 3, kUntouched},
      {CrossType::Four, 1, true, true, -1, 3, kUntouched},
      {CrossType::Four, 1, true, false, -1, 2, kUntouched},
      {CrossType::Four, 2, true, true, -1, 1, kUntouched},
      {CrossType::Four, 2, true, false, -1, 0, kUntouched},
      {CrossType::Four, 3, true, true, -1, 0, kUntouched},
      {CrossType::Four, 3, true, false, -1, 1, kUntouched},
      // Four-way straight on: to the facing arm, whatever side is held.
      {CrossType::Four, 0, false, true, -1, 1, kUntouched},
      {CrossType::Four, 1, false, false, -1, 0, kUntouched},
      {CrossType::Four, 2, false, true, -1, 3, kUntouched},
      {CrossType::Four, 3, false, false, -1, 2, kUntouched},
      // Arm numbers outside 0..3 come back unchanged.
      {CrossType::Four, 4, true, true, -1, 4, kUntouched},
      {CrossType::Four, -1, false, false, -1, -1, kUntouched},
      // Three-way, turning from a through arm: into the stem.
      {CrossType::Three, 0, true, false, 3, 3, kUntouched},
      {CrossType::Three, 1, true, true, 3, 3, kUntouched},
      {CrossType::Three, 0, true, true, 2, 2, kUntouched},
      {CrossType::Three, 1, true, false, 2, 2, kUntouched},
      {CrossType::Three, 2, true, true, 3, 2, kUntouched},  // from an arm that is neither
      // Turning from the stem.
      {CrossType::Three, 3, true, true, 3, 0, kUntouched},
      {CrossType::Three, 3, true, false, 3, 1, kUntouched},
      {CrossType::Three, 2, true, true, 2, 1, kUntouched},
      {CrossType::Three, 2, true, false, 2, 0, kUntouched},
      // Straight on along the through road.
      {CrossType::Three, 0, false, true, 3, 1, kUntouched},
      {CrossType::Three, 1, false, false, 3, 0, kUntouched},
      {CrossType::Three, 2, false, false, 3, 2, kUntouched},
      // Straight on from the stem cannot be: forced into arm 0, a left turn from stem 3 and a
      // right turn from stem 2.
      {CrossType::Three, 3, false, false, 3, 0, 1},
      {CrossType::Three, 2, false, true, 2, 0, 0},
      // Any other kind of crossing keeps the arm.
      {kOther, 2, true, true, 3, 2, kUntouched},
      {kOther, 0, false, false, -1, 0, kUntouched},
  };
  for (const Row& row : rows) {
    for (bool before : {false, true}) {
      SCOPED_TRACE("type " + std::to_string(static_cast<int>(row.type)) + " from " + std::to_string(row.from) +
                   (row.turn ? " turn" : " straight") + (row.left ? " left" : " right") + " stem " +
                   std::to_string(row.stem));
      manager->m_isThreeDraftLeft = before;
      EXPECT_EQ(manager->GetNextRoadIndex(row.type, row.from, row.turn, row.left, 0, row.stem), row.next);
      const bool expected = row.draftLeftAfter == kUntouched ? before : row.draftLeftAfter == 1;
      EXPECT_EQ(manager->m_isThreeDraftLeft, expected);
    }
  }
}

TEST_F(RoadManagerTest, CrossDirectionBetweenArms) {
  const Direction U = Direction::UP, D = Direction::DOWN, L = Direction::LEFT, R = Direction::RIGHT;
  const Direction table[4][4] = {{D, U, L, R}, {U, D, R, L}, {R, L, D, U}, {L, R, U, D}};
  for (int pre = 0; pre < 4; ++pre) {
    for (int next = 0; next < 4; ++next) EXPECT_EQ(RoadManager::GetCrossDir(pre, next), table[pre][next]) << pre << next;
  }
  EXPECT_EQ(RoadManager::GetCrossDir(4, 0), D);
  EXPECT_EQ(RoadManager::GetCrossDir(-1, 2), D);
  EXPECT_EQ(RoadManager::GetCrossDir(7, 7), D);
}

// ---- passing crossings of the test city --------------------------------------------------------

TEST_F(RoadManagerTest, ReachingTheEndOfARoadPicksTheExitRoadAndItsDirection) {
  TestCity city;
  RoadManager* m = city.manager();
  ASSERT_NE(m, nullptr);

  struct Pass {
    const char* road;  // the road the taxi is on and how it runs it
    bool reverse;
    bool draft;
    bool left;
    const char* cross;  // the crossing ahead and the arm the taxi arrives on
    int arm;
    const char* next;
    bool nextReverse;
    CrossType type;
    bool canDraft;
    bool randomDraft;
    bool draftLeft;
  };
  const CrossType F = CrossType::Four, T = CrossType::Three;
  const Pass passes[] = {
      // Four-way C1 from S1 (arm 0), S1 run in reverse from the start.
      {"S1", true, false, false, "C1", 0, "N1", false, F, false, false, false},
      {"S1", true, false, true, "C1", 0, "N1", false, F, false, false, true},  // side without a drift
      {"S1", true, true, true, "C1", 0, "W1", true, F, true, false, true},     // W1 ends at C1
      {"S1", true, true, false, "C1", 0, "E1", false, F, true, false, false},
      // Four-way C1 from E1 (arm 3): heading west, left is S1 and right is N1.
      {"E1", true, true, true, "C1", 3, "S1", false, F, true, false, true},
      {"E1", true, true, false, "C1", 3, "N1", false, F, true, false, false},
      {"E1", true, false, false, "C1", 3, "W1", true, F, false, false, false},
      // Three-way C2 (arm 2 open, stem 3) from N1 (arm 0): no left turn into the open arm.
      {"N1", false, true, true, "C2", 0, "N2", false, T, false, false, true},
      {"N1", false, true, false, "C2", 0, "E2", true, T, true, false, false},
      {"N1", false, false, false, "C2", 0, "N2", false, T, false, false, false},
      // From N2 (arm 1), heading south: left is the stem, a right turn is refused.
      {"N2", true, true, true, "C2", 1, "E2", true, T, true, false, true},
      {"N2", true, true, false, "C2", 1, "N1", true, T, false, false, false},
      // From the stem E2 (arm 3): the taxi has to turn.
      {"E2", false, false, false, "C2", 3, "N1", true, T, true, true, true},
      {"E2", false, true, false, "C2", 3, "N2", false, T, true, true, false},
      {"E2", false, true, true, "C2", 3, "N1", true, T, true, true, true},
      // Three-way C3 (arm 3 open, stem 2) from the stem E1 (arm 2), heading east.
      {"E1", false, true, false, "C3", 2, "S3", true, T, true, true, false},
      {"E1", false, true, true, "C3", 2, "N3", false, T, true, true, true},
      {"E1", false, false, true, "C3", 2, "S3", true, T, true, true, false},  // forced right turn
      // From S3 (arm 0), heading north: the left turn goes into the stem, no right turn.
      {"S3", false, true, true, "C3", 0, "E1", true, T, true, false, true},
      {"S3", false, true, false, "C3", 0, "N3", false, T, false, false, false},
      // From N3 (arm 1), heading south: the right turn goes into the stem.
      {"N3", true, true, false, "C3", 1, "E1", true, T, true, false, false},
      {"N3", true, true, true, "C3", 1, "S3", true, T, false, false, true},
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(std::string(p.road) + (p.reverse ? " reversed" : "") + (p.draft ? " drift " : " no drift ") +
                 (p.left ? "left" : "right"));
    m->m_road = city.road(p.road);
    m->m_isReverse = p.reverse;
    m->TaxiGoEndRoad(p.draft, p.left, nullptr);

    EXPECT_EQ(m->eps.get(), city.crossing(p.cross));
    EXPECT_EQ(m->m_theRoadIndex, p.arm);
    const RoadInfo info = m->GetTheRoadInfo();
    EXPECT_STREQ(Name(info.theRoad.get()), p.next);
    EXPECT_EQ(info.theCross.get(), city.crossing(p.cross));
    EXPECT_EQ(info.isReverse, p.nextReverse);
    EXPECT_EQ(info.crossType, p.type);
    EXPECT_EQ(info.isCanDraft, p.canDraft);
    EXPECT_EQ(info.isThreeRandomDraft, p.randomDraft);
    EXPECT_EQ(info.isThreeDraftLeft, p.draftLeft);
    EXPECT_EQ(info.nextRoadIndex, 0);
  }
}

TEST_F(RoadManagerTest, StageTripFromTheStartRoadToTheGoalRoad) {
  TestCity city;
  RoadManager* m = city.manager();
  // Before the first crossing: the stage's start road, no crossing yet.
  RoadInfo info = m->GetTheRoadInfo();
  EXPECT_EQ(info.theRoad.get(), city.road("S1"));
  EXPECT_EQ(info.theCross.get(), nullptr);
  m->ResetNextRoadInfo(true, true, city.road("S1"));  // no crossing to choose at yet
  EXPECT_EQ(m->m_road.get(), city.road("S1"));

  // The controller finds S1 is driven in reverse from Start1, then the taxi goes straight on
  // at C1 and turns right at C2 onto the goal road.
  m->m_isReverse = true;
  m->TaxiGoEndRoad(false, false, nullptr);
  EXPECT_EQ(m->m_road.get(), city.road("N1"));
  m->TaxiGoEndRoad(true, false, nullptr);
  EXPECT_EQ(m->m_road.get(), city.road("E2"));
  EXPECT_EQ(m->m_road->roadName(), ConfigClass::Text(city.stage()->guest1_goal_roadid));
  EXPECT_TRUE(m->m_isReverse);

  // A drift started inside C2 re-chooses from the same crossing.
  m->ResetNextRoadInfo(false, false, city.road("N1"));
  EXPECT_EQ(m->m_road.get(), city.road("N2"));
  EXPECT_FALSE(m->m_isReverse);
  EXPECT_FALSE(m->m_isCanDraft);

  // Turning back flips the direction on the same road.
  m->TaxiTurnBack(nullptr);
  EXPECT_TRUE(m->m_isReverse);
  EXPECT_EQ(m->m_road.get(), city.road("N2"));
}

TEST_F(RoadManagerTest, ExitRoadWhoseEndsAreEquallyFarIsRunForward) {
  // A crossing away from the city with a road across its arm 1 whose two ends are the same
  // distance from the crossing.
  TestCity::Options o;
  o.beforeAwake = [](TestCity& city) {
    Crossing* ct = TestCity::AddCrossing(city.crossingsGroup(), "CT", {-300, 0, 300}, 36);
    Road* ta = TestCity::AddRoad(city.roadsGroup(), "TA", TestCity::Line({-300, 0, 200}, {-300, 0, 282}), 19);
    Road* tb = TestCity::AddRoad(city.roadsGroup(), "TB", TestCity::Line({-312, 0, 318}, {-288, 0, 318}), 19);
    TestCity::Connect(ct, 0, ta, false);
    TestCity::Connect(ct, 1, tb, true);
  };
  TestCity city(o);
  RoadManager* m = city.manager();
  m->m_road = city.road("TA");
  m->m_isReverse = false;
  m->TaxiGoEndRoad(false, false, nullptr);
  ASSERT_EQ(m->m_road.get(), city.road("TB"));
  EXPECT_FALSE(m->m_isReverse);

  m->m_isReverse = true;
  m->ResetNextRoadInfo(false, false, city.road("TA"));
  EXPECT_FALSE(m->m_isReverse);
}

TEST_F(RoadManagerTest, ArmLookupByRoadName) {
  TestCity city;
  const Crossing* c1 = city.crossing("C1");
  EXPECT_EQ(RoadManager::GetRoadIndexByName(c1, "S1"), 0);
  EXPECT_EQ(RoadManager::GetRoadIndexByName(c1, "W1"), 2);
  EXPECT_EQ(RoadManager::GetRoadIndexByName(c1, "E1"), 3);
  EXPECT_EQ(RoadManager::GetRoadIndexByName(c1, "N2"), 0);  // not at this crossing
  EXPECT_EQ(RoadManager::GetRoadIndexByName(c1, ""), 0);
  EXPECT_EQ(RoadManager::GetRoadIndexByName(nullptr, "S1"), 0);
}

TEST_F(RoadManagerTest, RoadEndTest) {
  TestCity city;
  RoadManager* m = city.manager();
  const float length = city.road("S1")->totalLength();
  ASSERT_NEAR(length, 120.0f, 1e-3f);
  struct Row {
    bool reverse;
    float distance;
    bool end;
  };
  const Row rows[] = {{false, 0.0f, false}, {false, length - 0.01f, false}, {false, length, true},
                      {false, length + 5, true}, {true, 0.01f, false},         {true, 0.0f, true},
                      {true, -3.0f, true}};
  for (const Row& r : rows) {
    m->m_isReverse = r.reverse;
    EXPECT_EQ(m->JudgeRoadIsEnd(r.distance), r.end) << r.reverse << " " << r.distance;
  }
  m->m_road = nullptr;
  m->m_isReverse = false;
  EXPECT_FALSE(m->JudgeRoadIsEnd(1000.0f));
}

// ---- bad input ----------------------------------------------------------------------------------

TEST_F(RoadManagerTest, StartRoadMissingFromTheNetworkIsLoggedAndNothingMoves) {
  LogCapture log;
  TestCity::Options o;
  o.startRoad = "Nowhere";
  TestCity city(o);
  RoadManager* m = city.manager();
  EXPECT_TRUE(log.Contains("\"Nowhere\"")) << log.text();
  EXPECT_EQ(m->m_road.get(), nullptr);
  m->TaxiGoEndRoad(true, true, nullptr);
  m->TaxiTurnBack(nullptr);
  const RoadInfo info = m->GetTheRoadInfo();
  EXPECT_EQ(info.theRoad.get(), nullptr);
  EXPECT_EQ(info.theCross.get(), nullptr);
  // The rest of the set-up still happens.
  EXPECT_EQ(city.crossing("C1")->tag(), "Cross");
  EXPECT_NE(city.crossing("C1")->transform()->FindChild("ArrowCross(Clone)"), nullptr);
}

TEST_F(RoadManagerTest, WithoutAStageThereIsNoRoadNoVolumeAndNoArrow) {
  LogCapture log;
  TestCity::Options o;
  o.selectStage = false;
  TestCity city(o);
  RoadManager* m = city.manager();
  EXPECT_TRUE(log.Contains("no stage")) << log.text();
  EXPECT_EQ(m->roadNetwork.get(), city.network());
  EXPECT_EQ(m->m_road.get(), nullptr);
  EXPECT_EQ(city.crossing("C1")->GetComponent<BoxCollider>(), nullptr);
  EXPECT_NE(city.crossing("C1")->tag(), "Cross");
  EXPECT_EQ(city.crossing("C1")->transform()->FindChild("ArrowCross(Clone)"), nullptr);
  EXPECT_EQ(m->goArrow.get(), nullptr);
  m->TaxiGoEndRoad(false, false, nullptr);
  m->ShowRunArrow();
  m->RefreshArrow(nullptr);
  m->PreRefreshArrow(nullptr, nullptr, nullptr, Direction::LEFT);
  World::Get().Step(0.02f);
}

TEST_F(RoadManagerTest, CrossingWithAnArmMissingTurnsTheTaxiBackInsteadOfLosingTheRoad) {
  // C1 loses its arm 1 (N1): going straight on from S1 would lead into nothing.
  TestCity::Options o;
  o.beforeAwake = [](TestCity& city) { TestCity::OpenArm(city.crossing("C1"), 1); };
  TestCity city(o);
  RoadManager* m = city.manager();
  LogCapture log;
  m->m_isReverse = true;
  m->TaxiGoEndRoad(false, false, nullptr);
  EXPECT_TRUE(log.Contains("\"C1\"")) << log.text();
  EXPECT_EQ(m->m_crossType, CrossType::Three);
  // Back onto S1, now run away from the crossing.
  EXPECT_EQ(m->m_road.get(), city.road("S1"));
  EXPECT_FALSE(m->m_isReverse);
  // The left turn still leads somewhere.
  m->m_isReverse = true;
  m->TaxiGoEndRoad(true, true, nullptr);
  EXPECT_EQ(m->m_road.get(), city.road("W1"));
  EXPECT_TRUE(m->m_isReverse);
}

TEST_F(RoadManagerTest, TwoRoadCrossingsLeadOntoTheOtherRoadAsATurnOrStraightOn) {
  // C1 cut down to two roads: a corner (S1 on arm 0, W1 on arm 2, a left turn heading north) and
  // a straight passage (S1 on arm 0, N1 on arm 1). There is one way on whatever the drift; at the
  // corner it is always a turn called the way the road bends, drifted through only when the
  // drift goes that way and forced otherwise, never into the open arms.
  struct Case {
    const char* what;
    int openA, openB;  // the arms of C1 taken away
    const char* in;
    bool inReverse;  // heading for C1 on `in`
    bool drift, left;
    const char* out;
    bool canDraft, forced, turnsLeft;
  };
  const Case cases[] = {
      {"corner from S1, no drift", 1, 3, "S1", true, false, false, "W1", true, true, true},
      {"corner from S1, drift with the bend", 1, 3, "S1", true, true, true, "W1", true, false, true},
      {"corner from S1, drift against it", 1, 3, "S1", true, true, false, "W1", true, true, true},
      {"corner from W1, no drift", 1, 3, "W1", false, false, false, "S1", true, true, false},
      {"corner from W1, drift with the bend", 1, 3, "W1", false, true, false, "S1", true, false, false},
      {"corner from W1, drift against it", 1, 3, "W1", false, true, true, "S1", true, true, false},
      {"straight from S1, no drift", 2, 3, "S1", true, false, false, "N1", false, false, false},
      {"straight from S1, drift left", 2, 3, "S1", true, true, true, "N1", false, false, true},
      {"straight from S1, drift right", 2, 3, "S1", true, true, false, "N1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Reset();
    TestCity::Options o;
    o.beforeAwake = [&c](TestCity& city) {
      TestCity::OpenArm(city.crossing("C1"), c.openA);
      TestCity::OpenArm(city.crossing("C1"), c.openB);
    };
    TestCity city(o);
    RoadManager* m = city.manager();
    LogCapture log;
    m->m_road = city.road(c.in);
    m->m_isReverse = c.inReverse;
    m->TaxiGoEndRoad(c.drift, c.left, nullptr);
    EXPECT_EQ(m->m_road.get(), city.road(c.out)) << Name(m->m_road.get());
    const RoadInfo info = m->GetTheRoadInfo();
    EXPECT_EQ(info.isCanDraft, c.canDraft);
    EXPECT_EQ(info.isThreeRandomDraft, c.forced);
    EXPECT_EQ(info.isThreeDraftLeft, c.turnsLeft);
    EXPECT_EQ(info.crossType, CrossType::Three);
    EXPECT_EQ(log.text(), "");
    // Chosen again inside the crossing (a drift started there) gives the same road.
    m->ResetNextRoadInfo(!c.drift, !c.left, city.road(c.in));
    EXPECT_EQ(m->m_road.get(), city.road(c.out));
  }
}

TEST_F(RoadManagerTest, RoadEndingWithoutACrossingKeepsTheRoad) {
  TestCity city;
  RoadManager* m = city.manager();
  LogCapture log;
  m->m_road = city.road("W1");  // W1 starts at a dead end
  m->m_isReverse = true;
  m->TaxiGoEndRoad(true, true, nullptr);
  EXPECT_TRUE(log.Contains("\"W1\"")) << log.text();
  EXPECT_EQ(m->m_road.get(), city.road("W1"));
  EXPECT_EQ(m->eps.get(), nullptr);
  EXPECT_TRUE(m->m_isReverse);

  // A crossing none of whose arms carries a road: the taxi stays on the road it came by.
  Crossing* bare = TestCity::AddCrossing(city.crossingsGroup(), "Bare", {-500, 0, 0}, 36);
  m->eps = bare;
  m->ResetNextRoadInfo(false, false, city.road("W1"));
  EXPECT_EQ(m->m_road.get(), city.road("W1"));
  m->ResetNextRoadInfo(false, false, nullptr);
  EXPECT_EQ(m->m_road.get(), nullptr);
  m->TaxiGoEndRoad(false, false, nullptr);
}

TEST_F(RoadManagerTest, LeavingBuildModeWhenDestroyed) {
  TestCity city;
  city.network()->BeginBuild();
  Destroy(city.manager());
  World::Get().Step(0.02f);
  EXPECT_FALSE(city.network()->inBuildMode());
}

// ---- the test city itself -----------------------------------------------------------------------

// Arms must face and turn the way the tables say, or every other test here proves nothing.
TEST_F(RoadManagerTest, TestCityArmsFollowTheNumbering) {
  TestCity city;
  auto outward = [](const Crossing* c, int arm) {
    const Road* r = c->arm(arm).road.get();
    const Vector3& nearEnd = r->StartCrossing() == c ? r->centerPoints.front() : r->centerPoints.back();
    Vector3 d = nearEnd - c->transform()->position();
    d.y = 0;
    return d.normalized();
  };
  for (const char* name : {"C1", "C2", "C3"}) {
    SCOPED_TRACE(name);
    const Crossing* c = city.crossing(name);
    ASSERT_NE(c, nullptr);
    for (int a = 0; a < 4; ++a) {
      if (!c->arm(a).connected()) continue;
      const Vector3 out = outward(c, a);
      const int facing = a ^ 1;
      if (c->arm(facing).connected()) {
        EXPECT_LT(Vector3::Dot(out, outward(c, facing)), -0.99f) << a;
      }
      // Arriving on arm a the taxi heads -out; its left-hand side is (-z, x) of its heading.
      const Vector3 heading = out * -1.0f;
      const Vector3 leftSide(-heading.z, 0, heading.x);
      const int leftArm = a == 0 ? 2 : a == 1 ? 3 : a == 2 ? 1 : 0;
      if (c->arm(leftArm).connected()) {
        EXPECT_GT(Vector3::Dot(outward(c, leftArm), leftSide), 0.99f) << a;
      }
    }
  }
  EXPECT_FALSE(city.crossing("C2")->arm(2).connected());
  EXPECT_FALSE(city.crossing("C3")->arm(3).connected());
  EXPECT_EQ(city.network()->crossings().size(), 3u);
  EXPECT_EQ(city.network()->roads().size(), 8u);
}

TEST_F(RoadManagerTest, TestCityRoadsAndGround) {
  TestCity city;
  bool lanes[5] = {};
  for (const Road* r : city.network()->roads()) {
    SCOPED_TRACE(r->roadName());
    ASSERT_TRUE(r->accepted());
    lanes[static_cast<int>(std::ceil((r->roadWidth - 3.0f) / Constant::lineWidth))] = true;
    for (int i = 0; i + 1 < r->pointCount(); ++i) {
      Vector3 step = r->centerPoints[i + 1] - r->centerPoints[i];
      step.y = 0;
      EXPECT_LE(step.magnitude(), 3.0f + 1e-3f);
    }
    for (int i = 0; i < r->pointCount(); ++i) {
      EXPECT_NEAR(Vector3::Distance(r->leftPoints[i], r->rightPoints[i]), r->roadWidth, 1e-3f);
      EXPECT_NEAR(r->centerPoints[i].y, TestCity::GroundHeight(r->centerPoints[i].x, r->centerPoints[i].z), 1e-4f);
    }
    // Left is left of the road's own direction: heading (x, z), the left-hand side is (-z, x).
    const Vector3 dir = (r->centerPoints[1] - r->centerPoints[0]).normalized();
    const Vector3 toLeft = (r->leftPoints[0] - r->centerPoints[0]).normalized();
    EXPECT_GT(Vector3::Dot(toLeft, Vector3(-dir.z, 0, dir.x)), 0.99f);
  }
  EXPECT_TRUE(lanes[1] && lanes[2] && lanes[3] && lanes[4]);

  // Start1 lies nearer S1's left edge: the taxi runs S1 in reverse from the start.
  const Road* s1 = city.road("S1");
  const Vector3 start = city.startMarker(1)->transform()->position();
  EXPECT_LT(Vector3::Distance(start, s1->leftPoints[34]), Vector3::Distance(start, s1->rightPoints[34]));
  EXPECT_NE(city.endMarker(1)->transform()->FindChild("ArrowEnd"), nullptr);
  EXPECT_EQ(city.ramp()->tag(), "NpcFly");
  for (const char* marker : {"start", "top", "top2"}) EXPECT_NE(city.ramp()->transform()->FindChild(marker), nullptr);

  // The ground mesh carries the slope under N2 and is flat elsewhere.
  SampleMeshHeight ground;
  ground.Init(city.groundVertices(), city.groundTriangles());
  for (const Road* r : {city.road("N2"), city.road("E1"), city.road("S3")}) {
    for (const Vector3& p : r->centerPoints) EXPECT_NEAR(ground.SampleHeight(p), p.y, 1e-3f) << r->roadName();
  }
  EXPECT_NEAR(ground.SampleHeight({0, 0, 225}), 3.0f, 1e-3f);
}

}  // namespace
