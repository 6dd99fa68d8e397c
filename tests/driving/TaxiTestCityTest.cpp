// The taxi in the shared test city: up a slope (the physics decides the height), a forced
// turn at a three-way crossing's stem, and a flight over the ramp.
#include <cmath>

#include "driving/TaxiDriveFixture.h"
#include "platform/roads/Road.h"
#include "platform/tween/Tween.h"
#include "support/TestCity.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;

namespace {

std::string RoadName(const RoadInfo& r) { return r.theRoad ? r.theRoad->name() : std::string("-"); }

}  // namespace

class TestCityDriveTest : public TaxiDriveTest {
 protected:
  // The city with the taxi starting on `road` at `start`; the goal is End1.
  void BuildCity(const std::string& road, const Vector3& start, const std::function<void(TestCity&)>& alter = {}) {
    TestCity::Options o;
    o.withGroundCollider = true;
    o.startRoad = road;
    o.beforeAwake = [&](TestCity& c) {
      if (alter) alter(c);
      c.terrain()->AddComponent<SampleMeshHeight>();
      TrafficManager* traffic = AddTaxiSupport(c.camera());
      AddMarker(traffic, start, true);
      AddMarker(traffic, c.endMarker(1)->transform()->position(), false);
      taxi = AddTaxi();
    };
    city = std::make_unique<TestCity>(o);
  }
  void TearDown() override {
    World::Reset();
    city.reset();
    TaxiDriveTest::TearDown();
  }
  std::unique_ptr<TestCity> city;
};

TEST_F(TestCityDriveTest, UpTheSlopeTheWheelsKeepTheTaxiOnTheGround) {
  BuildCity("N1", {12, 0, 40});  // N1 northbound, lane 2
  DriveOff();
  ASSERT_EQ(engine()->curve, 2);
  ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) == "N2"; }));  // straight on at C2
  float lowest = 10, highest = -10, worst = 0;
  while (body()->position().z < 280.0f) {
    Step();
    const Vector3 p = body()->position();
    if (p.z > 190.0f) {
      const float above = p.y - TestCity::GroundHeight(p.x, p.z);
      lowest = std::min(lowest, above);
      highest = std::max(highest, above);
      worst = std::max(worst, OffPath());
    }
    ASSERT_LT(Time::time(), 40.0f);
  }
  EXPECT_GT(body()->position().y, TestCity::kSlopeHeight);
  EXPECT_GT(lowest, 0.2f);  // on its wheels all the way up: never through the ground...
  EXPECT_LT(highest, 1.5f);  // ... and at most a hop off the crest
  EXPECT_LT(worst, 0.1f);
}

TEST_F(TestCityDriveTest, ArrivingOnTheStemOfAThreeWayCrossingTurnsWithoutADrift) {
  BuildCity("E2", {100, 0, 158});  // E2 westbound toward C2, whose stem it is
  DriveOff();
  ASSERT_FALSE(engine()->isReverse);
  ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) == "N1"; }));
  EXPECT_TRUE(drive()->roadInfo.isThreeRandomDraft);
  EXPECT_TRUE(drive()->roadInfo.isCanDraft);
  EXPECT_TRUE(drive()->roadInfo.isThreeDraftLeft);
  EXPECT_TRUE(drive()->isDrift);
  EXPECT_TRUE(engine()->isReverse);  // N1 ends at C2
  EXPECT_EQ(engine()->DriftPosList().size(), 3u);

  ASSERT_TRUE(StepUntil([&] { return engine()->BeginDriftRunning(); }, 300));
  ASSERT_TRUE(StepUntil([&] { return !engine()->BeginDriftRunning(); }, 100));
  EXPECT_FALSE(drive()->isDrift);
  EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
  StepSeconds(2.0f);
  // Southbound on N1 (the taxi is no longer thrown forward at road ends, so it is a unit or so
  // short of where it used to be; the body still swings some 20 degrees about its heading after
  // the drift).
  EXPECT_LT(body()->position().z, 112.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(), 180.0f), 0.0f, 20.0f);
}

TEST_F(TestCityDriveTest, OverTheRampClimbsToTheTopMarkerAndLands) {
  BuildCity("E1", {30, 0, -16});  // E1 eastbound, lane 3
  DriveOff();
  GameObject* ramp = city->ramp();
  // The ramp's trigger volume (the collision handler is not part of this piece): take off when
  // the taxi reaches it.
  ASSERT_TRUE(StepUntil([&] { return body()->position().x >= ramp->transform()->position().x - 2.0f; }, 500));
  Transform* r = ramp->transform();
  engine()->StartFly(r->Find("start")->position(), r->Find("top")->position(), r->Find("top2")->position(),
                     r->position());
  ASSERT_TRUE(StepUntil([&] { return engine()->FlyForwardTime() > 0.0f; }, 30));
  EXPECT_NEAR(body()->position().y, TestCity::kSlopeHeight, 0.5f);
  ASSERT_TRUE(StepUntil([&] { return engine()->FlyForwardTime() == 0.0f; }, 60));
  EXPECT_TRUE(engine()->IsFly());
  ASSERT_TRUE(StepUntil([&] { return !engine()->IsFly(); }, 200));
  EXPECT_LT(body()->position().y, 1.5f);
  EXPECT_GT(Tween::TweensOf(taxi.taxi->transform()), 0);
  EXPECT_LT(std::fabs(body()->position().z - drive()->GetTargetPoint(drive()->roadInfo, 10, 3).z), 0.15f);
}

TEST_F(TestCityDriveTest, AMapCornerIsTakenTheWayItBendsWhateverTheDrift) {
  // C1 cut down to a corner: S1 (arm 0) and W1 (arm 2), a left turn for the taxi coming north
  // on S1. Drifting left drifts through it; no drift, or a drift to the right, is the forced
  // turn to the left, the held drift let go. In every case the body swings left, toward W1,
  // and the taxi is soon westbound on W1, done with the drift.
  struct Case {
    const char* what;
    bool drift, left;
  };
  for (const Case c : {Case{"no drift", false, false}, Case{"drift with the bend", true, true},
                       Case{"drift against the bend", true, false}}) {
    SCOPED_TRACE(c.what);
    World::Reset();
    city.reset();
    TearDownGame();
    SetUpGame(dir_);
    BuildCity("S1", {6, 0, -120}, [](TestCity& t) {
      TestCity::OpenArm(t.crossing("C1"), 1);
      TestCity::OpenArm(t.crossing("C1"), 3);
    });
    DriveOff();
    ASSERT_TRUE(engine()->isReverse);  // northbound on S1
    ASSERT_TRUE(StepUntil([&] { return body()->position().z > -50.0f; }, 500));
    if (c.drift) drive()->Drift(c.left);
    ASSERT_TRUE(StepUntil([&] { return RoadName(drive()->roadInfo) == "W1"; }, 300));
    EXPECT_TRUE(drive()->roadInfo.isCanDraft);
    EXPECT_TRUE(drive()->roadInfo.isThreeDraftLeft);
    EXPECT_TRUE(drive()->isDrift);
    EXPECT_EQ(drive()->isInputDrift, c.drift && c.left);  // a drift against the bend is let go
    EXPECT_EQ(engine()->DriftPosList().size(), 1u);        // W1 has one lane

    // The swing: the body turns left (yaw falling), by about a right angle in all.
    ASSERT_TRUE(StepUntil([&] { return engine()->BeginDriftRunning(); }, 200));
    float swung = 0, yaw = Yaw();
    while (engine()->BeginDriftRunning()) {
      Step();
      swung += Mathf::DeltaAngle(yaw, Yaw());
      yaw = Yaw();
      ASSERT_LT(swung, 5.0f) << "the swing goes right";
    }
    EXPECT_LT(swung, -45.0f);
    if (c.drift && c.left) drive()->CancelDrift();

    const float entered = Time::time();
    while (body()->position().x > -90.0f) {
      Step();
      ASSERT_LT(Time::time() - entered, 6.0f) << "still not down W1 at x " << body()->position().x;
    }
    EXPECT_NEAR(body()->position().z, 0.0f, 1.0f);  // W1's one lane
    EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
    EXPECT_FALSE(drive()->isDrift);
    EXPECT_FALSE(drive()->isInputDrift);
    EXPECT_EQ(engine()->drifAngle, 0.0f);
  }
}
