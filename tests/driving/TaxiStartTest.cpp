// The stage start: placement, the braked wait, the boost, the HUD messages of a trip, and the
// taxi holding its lane; also the bad stage data that must leave the taxi waiting.
#include <cmath>
#include <cstdlib>

#include "driving/TaxiDriveFixture.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;
using MsgType = Constant::MsgType;

TEST_F(TaxiDriveTest, StartWaitsBrakedThenBoostsAndDrivesItsLane) {
  Build(1);
  Step();
  // Marker 1 stands at (12, 0, 40) by the right edge of A: forward, lane 2 of 3, whose middle
  // is 8 right of A's centre line; dropped from 3 above the ground.
  EXPECT_EQ(drive()->taxiState, TaxiState::Wait);
  EXPECT_EQ(drive()->lineTotal, 3);
  EXPECT_EQ(engine()->curve, 2);
  EXPECT_FALSE(engine()->isReverse);
  EXPECT_NEAR(body()->position().x, 8.0f, 1e-3f);
  EXPECT_NEAR(body()->position().z, 40.0f, 1e-3f);
  EXPECT_GT(body()->position().y, 2.9f);
  EXPECT_LE(body()->position().y, 3.0f);

  // The wait: front brakes on, no driving force building up, the taxi stays put once landed.
  StepSeconds(2.0f);
  const Vector3 landed = body()->position();
  while (Time::time() < 4.9f) {
    Step();
    ASSERT_EQ(drive()->taxiState, TaxiState::Wait);
    ASSERT_EQ(engine()->Drive(), 0.0f);
    ASSERT_EQ(taxi.wheel[0]->brakeTorque, 100000.0f);
    ASSERT_EQ(taxi.wheel[1]->brakeTorque, 100000.0f);
  }
  EXPECT_LT(Vector3::Distance(landed, body()->position()), 0.01f);
  EXPECT_LT(body()->position().y, 1.0f);
  EXPECT_TRUE(Messages(MsgType::Speed).empty());

  // Boost at 5 s, Moving at 7 s.
  ASSERT_TRUE(StepUntil([this] { return drive()->taxiState != TaxiState::Wait; }));
  // (Delayed calls run after the frame's physics step, so a frame or two late.)
  EXPECT_NEAR(Time::time(), 5.0f, 0.07f);
  EXPECT_EQ(drive()->taxiState, TaxiState::Boost);
  Step();
  EXPECT_EQ(taxi.wheel[0]->brakeTorque, 0.0f);
  ASSERT_TRUE(StepUntil([this] { return drive()->taxiState == TaxiState::Moving; }));
  EXPECT_NEAR(Time::time(), 7.0f, 0.07f);

  // Along A: on its lane within 0.1 sideways, at no more than the cap.
  float worst = 0, fastest = 0;
  while (body()->position().z < 190.0f) {
    Step();
    worst = std::max(worst, OffPath());
    worst = std::max(worst, std::fabs(body()->position().x - 8.0f));
    fastest = std::max(fastest, Speed());
    ASSERT_LT(Time::time(), 30.0f);
  }
  EXPECT_LT(worst, 0.1f);
  EXPECT_GT(fastest, 19.0f);
  EXPECT_LT(fastest, 20.0f * 1.1f + 0.2f);
}

TEST_F(TaxiDriveTest, HudMessagesOfATripStart) {
  Build(1);
  int frames = 0;
  while (Time::time() < 9.99f) {
    Step();
    ++frames;
  }

  // Nitro gauge every frame, from empty, full after 10 s.
  const auto nir = Messages(MsgType::NirTime);
  EXPECT_EQ(static_cast<int>(nir.size()), frames);
  EXPECT_EQ(nir.front().text, "0.002");
  EXPECT_NE(nir[nir.size() - 2].text, "1");
  Step();
  EXPECT_EQ(Messages(MsgType::NirTime).back().text, "1");

  // Speed: never while waiting, then at most every 0.4 s, whole numbers.
  const auto speed = Messages(MsgType::Speed);
  ASSERT_GE(speed.size(), 8u);
  EXPECT_GT(speed.front().time, 5.0f);
  for (size_t i = 1; i < speed.size(); ++i) EXPECT_GE(speed[i].time - speed[i - 1].time, 0.4f - 1e-4f);
  for (const auto& m : speed) EXPECT_EQ(m.text.find('.'), std::string::npos) << m.text;
  EXPECT_TRUE(speed.back().text == "20" || speed.back().text == "22") << speed.back().text;

  // The boost: the start-to-goal distance with one decimal, and the go splash.
  const auto timing = Messages(MsgType::Timing);
  ASSERT_EQ(timing.size(), 1u);
  EXPECT_EQ(timing[0].text, "560.1m&1");  // |(12, 40) - (0, 600)| = 560.13
  EXPECT_NEAR(timing[0].time, 5.0f, 0.07f);
  const auto go = Messages(MsgType::SetGo);
  ASSERT_EQ(go.size(), 1u);
  EXPECT_EQ(go[0].text, "");
  const auto show = Messages(MsgType::ShowDistance);
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0].text, "1");
  EXPECT_NEAR(show[0].time, 7.0f, 0.07f);

  // Distance reports every physics step once the boost is over; the first says "away".
  const auto dist = Messages(MsgType::SetDistance);
  ASSERT_GE(dist.size(), 100u);
  EXPECT_GE(dist.front().time, 6.99f);
  EXPECT_EQ(dist.front().text.substr(dist.front().text.size() - 2), "&1");
  for (size_t i = 1; i < dist.size(); ++i) EXPECT_EQ(dist[i].text.substr(dist[i].text.size() - 2), "&0");
  const std::string last = dist.back().text;
  const float reported = std::strtof(last.c_str(), nullptr);
  EXPECT_NEAR(reported, Vector3::Distance(body()->position(), {0, 0, 600}), 1.0f);
  EXPECT_EQ(last.find('.') + 3, last.find('&'));  // two decimals
}

TEST_F(TaxiDriveTest, StartOnTheLeftEdgeDrivesTheRoadInReverseInLaneZero) {
  Build(2);  // marker 2 by the left edge of A at z = 160
  DriveOff();
  EXPECT_TRUE(engine()->isReverse);
  EXPECT_EQ(engine()->curve, 0);
  const float z0 = body()->position().z;
  StepSeconds(1.0f);
  EXPECT_LT(body()->position().z, z0 - 10.0f);  // heading south
  // Lane 0 lies nearest the left edge (x = -13.5): its middle at x = -8.
  EXPECT_NEAR(body()->position().x, -8.0f, 0.1f);
}

TEST_F(TaxiDriveTest, BadStageDataKeepsTheTaxiWaitingWhereItIs) {
  struct Case {
    const char* what;
    std::string startRoad;
    int startMarker;
    int goalMarker;
    const char* log;
  };
  const Case cases[] = {
      {"start road not in the network", "Nowhere", 1, 1, "start road is not in the road network"},
      {"start marker out of range", "A", 5, 1, "no start marker 5"},
      {"goal marker out of range", "A", 1, 0, "no destination marker 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Reset();
    LogCapture log;
    Build(c.startMarker, c.startRoad, c.goalMarker);
    StepSeconds(9.0f);
    EXPECT_EQ(drive()->taxiState, TaxiState::Wait);
    EXPECT_TRUE(log.Contains(c.log)) << log.text();
    EXPECT_LT(Speed(), 0.05f);
    EXPECT_EQ(engine()->Drive(), 0.0f);
  }
}

TEST_F(TaxiDriveTest, ARoadWithTooFewPointsIsRefusedAndTheTaxiWaits) {
  SelectStage("Stub", 1, 1, "B");
  LogCapture log;
  TaxiTestWorld world;
  BuildPlusCity(world);
  world.roads().AddRoad("Stub", {{0, 0, 30}, {0, 0, 50}}, 19);
  taxi = world.AddTaxi();
  world.Finish();
  StepSeconds(8.0f);
  EXPECT_EQ(drive()->taxiState, TaxiState::Wait);
  EXPECT_TRUE(log.Contains("\"Stub\" refused")) << log.text();
  EXPECT_TRUE(log.Contains("the taxi waits where it is")) << log.text();
  EXPECT_LT(Speed(), 0.05f);
}

TEST_F(TaxiDriveTest, SetTimeScaleKeepsFiftyPhysicsStepsPerRealSecond) {
  Build(1);
  DriveOff();
  drive()->SetTimeScale(0.2f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.004f);
  int steps = 0;
  for (int i = 0; i < 50; ++i) {
    Step();
    steps += World::Get().fixedStepsLastFrame();
  }
  EXPECT_NEAR(steps, 50, 1);
  drive()->SetTimeScale(1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TaxiDriveTest, CrushStageBoostsAfterOneSecondAndShowsNoDistance) {
  Build(1, "A", 1, "3");
  ASSERT_TRUE(StepUntil([this] { return drive()->taxiState == TaxiState::Boost; }, 200));
  EXPECT_NEAR(Time::time(), 1.0f, 0.07f);
  ASSERT_TRUE(StepUntil([this] { return drive()->taxiState == TaxiState::Moving; }, 200));
  EXPECT_NEAR(Time::time(), 3.0f, 0.07f);
  StepSeconds(2.0f);
  const auto show = Messages(MsgType::ShowDistance);
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0].text, "0");
  EXPECT_TRUE(Messages(MsgType::SetDistance).empty());
  EXPECT_EQ(Messages(MsgType::Timing).size(), 1u);
}

TEST_F(TaxiDriveTest, CrossingTriggerStatesAndLaneQueries) {
  Build(1);
  DriveOff();
  struct Case {
    TaxiState from;
    TaxiState afterEnter;
  };
  const Case cases[] = {{TaxiState::Moving, TaxiState::CrossRoadTurn}, {TaxiState::Draft, TaxiState::CrossRoadTurn},
                        {TaxiState::Idel, TaxiState::Idel},           {TaxiState::Boost, TaxiState::Boost},
                        {TaxiState::Wait, TaxiState::Wait}};
  for (const Case& c : cases) {
    drive()->taxiState = c.from;
    drive()->CrossTriggerDraft();
    EXPECT_EQ(drive()->taxiState, c.afterEnter) << static_cast<int>(c.from);
    drive()->isDrift = true;
    drive()->SetCurRoadName("X");
    drive()->CrossEnd();
    const bool left = c.afterEnter == TaxiState::CrossRoadTurn;
    EXPECT_EQ(drive()->taxiState, left ? TaxiState::Moving : c.from);
    EXPECT_EQ(drive()->isDrift, !left);
    EXPECT_EQ(drive()->CurRoadName(), left ? "" : "X");
  }
  drive()->isDrift = false;
  drive()->taxiState = TaxiState::Idel;
  drive()->SetTaxiState(TaxiState::Moving);  // an Idel taxi stays
  EXPECT_EQ(drive()->taxiState, TaxiState::Idel);
  drive()->SetTaxiState(TaxiState::Wait);
  EXPECT_EQ(drive()->taxiState, TaxiState::Wait);

  // Forward in lane 2 of 3: the rightmost lane in travel direction.
  EXPECT_TRUE(drive()->MostRightRoad());
  EXPECT_FALSE(drive()->MostLeftRoad());
  EXPECT_TRUE(drive()->IsWheelInGround());
  EXPECT_FALSE(drive()->IsChangeLine());
}

TEST_F(TaxiDriveTest, AHigherAccelGetsTheTaxiOffTheLineQuicker) {
  // The car screen's accel grows with the car and its level; the taxi must get quicker with it
  // (the engine's smoothing time falls), never slower.
  float lastTime = 1e9f, lastDelay = 1e9f;
  for (const float accel : {3.0f, 3.6f, 4.2f, 5.7f}) {
    SCOPED_TRACE(accel);
    World::Reset();
    TearDownGame();
    SetUpGame(dir_, 20.0f, accel);
    Build(1);
    ASSERT_TRUE(StepUntil([&] { return drive()->taxiState == Constant::TaxiState::Boost; }, 400));
    const float boost = Time::time();
    ASSERT_TRUE(StepUntil([&] { return Speed() >= 15.0f; }, 500));
    const float took = Time::time() - boost;
    EXPECT_LT(took, lastTime);
    EXPECT_LT(engine()->delay, lastDelay);
    lastTime = took;
    lastDelay = engine()->delay;
  }
  EXPECT_FLOAT_EQ(PlayerDrive::AccelSmoothingTime(3.0f), 3.0f);  // the first cab drives as it did
  EXPECT_FLOAT_EQ(PlayerDrive::AccelSmoothingTime(0.0f), 5.0f);  // no rating: the engine's own
}
