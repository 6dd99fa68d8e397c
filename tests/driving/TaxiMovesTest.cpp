// Turn-back, nitro, flight, braking at the stop and pausing.
#include <cmath>

#include "driving/PlayerCamera.h"
#include "driving/TaxiDriveFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "world/RoadManager.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;

TEST_F(TaxiDriveTest, TurnBackCompletesPast160DegreesAndDrivesTheLaneTheOtherWay) {
  Build(1);
  DriveOff();
  StepSeconds(1.0f);
  const float yaw0 = Yaw();
  RoadManager* rm = drive()->roadManager.get();
  ASSERT_FALSE(rm->m_isReverse);
  drive()->TurnBack();
  EXPECT_EQ(drive()->taxiState, TaxiState::TurnBack);

  // 20 degrees a physics step until the heading is more than 160 degrees off the road.
  int steps = 0;
  ASSERT_TRUE(StepUntil([&] {
    ++steps;
    return drive()->taxiState == TaxiState::Moving;
  }, 50));
  EXPECT_GE(steps, 9);  // 8 turns of 20 degrees at least, the tyres resist a little
  EXPECT_LE(steps, 12);
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw0, Yaw())), 160.0f);
  EXPECT_TRUE(engine()->isReverse);
  EXPECT_TRUE(rm->m_isReverse);
  EXPECT_TRUE(drive()->roadInfo.isReverse);
  EXPECT_EQ(engine()->curve, 2);  // the same lane, the other way
  EXPECT_TRUE(engine()->connected);

  const float z = body()->position().z;
  StepSeconds(4.0f);
  EXPECT_LT(body()->position().z, z - 20.0f);  // now southbound
  EXPECT_NEAR(body()->position().x, 8.0f, 0.1f);
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw0, Yaw())), 170.0f);
}

// Thrown off the ground spinning about its length and its width (a wheel kicked it over a
// crest, as after a turn-back on a hill), the taxi does not tumble on in the air: it comes down
// on its wheels and drives on upright, never on its side or roof.
TEST_F(TaxiDriveTest, ATaxiThrownSpinningLandsOnItsWheels) {
  for (const Vector3 spin : {Vector3(0.0f, 0.0f, 3.0f), Vector3(3.0f, 0.0f, 0.0f), Vector3(2.0f, 1.0f, -2.0f)}) {
    SCOPED_TRACE(testing::Message() << "spin " << spin.x << " " << spin.y << " " << spin.z);
    World::Reset();
    Build(1);
    DriveOff();
    StepSeconds(1.0f);
    const Vector3 p = body()->position();
    body()->SetPosition({p.x, p.y + 2.5f, p.z});
    const Vector3 v = body()->velocity();
    body()->SetVelocity({v.x, 3.0f, v.z});
    body()->SetAngularVelocity(body()->rotation() * spin);
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
      Step();
      worst = std::max(worst, Vector3::Angle(body()->rotation() * Vector3::up(), Vector3::up()));
    }
    EXPECT_LT(worst, 40.0f);
    EXPECT_LT(Vector3::Angle(body()->rotation() * Vector3::up(), Vector3::up()), 5.0f);
    EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
  }
}

TEST_F(TaxiDriveTest, TurnBackIsRefusedWhileBusyButAnObstacleForcesIt) {
  Build(1);
  StepSeconds(5.2f);
  ASSERT_EQ(drive()->taxiState, TaxiState::Boost);
  drive()->TurnBack();
  EXPECT_EQ(drive()->taxiState, TaxiState::Boost);
  DriveOff();

  drive()->ChangeLine(true, false);
  ASSERT_TRUE(drive()->IsChangeLine());
  drive()->TurnBack();
  EXPECT_EQ(drive()->taxiState, TaxiState::Moving);
  ASSERT_TRUE(StepUntil([&] { return !drive()->IsChangeLine(); }, 200));

  drive()->Drift(true);
  drive()->TurnBack();
  EXPECT_EQ(drive()->taxiState, TaxiState::Draft);
  drive()->ObjTurnBack();  // a road obstacle: no checks
  EXPECT_EQ(drive()->taxiState, TaxiState::TurnBack);
}

TEST_F(TaxiDriveTest, NitroRaisesTheCapUntilTheGaugeIsEmpty) {
  Renderer::StopRadialBlur();  // the blur's clock is the game's, which every test restarts
  Build(1);
  DriveOff();
  // The gauge fills in 10 s from the start; not full yet, nitro is refused.
  ASSERT_LT(drive()->NirVelue(), 1.0f);
  drive()->SpeedUp();
  EXPECT_FALSE(engine()->IsSpeedUp());
  ASSERT_TRUE(StepUntil([&] { return drive()->NirVelue() >= 1.0f; }, 300));
  EXPECT_NEAR(Time::time(), 10.0f, 0.05f);

  EXPECT_EQ(Renderer::radialBlurStrength(), 0.0f);  // the refused nitro played nothing
  const float base = engine()->MaxSpeed();
  drive()->SpeedUp();
  ASSERT_TRUE(engine()->IsSpeedUp());
  EXPECT_GT(Renderer::radialBlurStrength(), 0.0f);  // the full-screen blur, for a second
  EXPECT_FLOAT_EQ(engine()->SpeedUpParam(), 1.3f);
  EXPECT_NEAR(engine()->MaxSpeed(), 1.3f * base, 0.1f * base);
  drive()->SpeedUp();  // running already: nothing new
  const float started = Time::time();

  float fastest = 0;
  StepSeconds(1.0f);
  EXPECT_NEAR(drive()->NirVelue(), 0.5f, 0.02f);  // drains over the car's 2 s of nitro
  EXPECT_EQ(Renderer::radialBlurStrength(), 0.0f);
  while (engine()->IsSpeedUp()) {
    Step();
    fastest = std::max(fastest, Speed());
    ASSERT_LT(Time::time() - started, 3.0f);
  }
  EXPECT_NEAR(Time::time() - started, 2.0f, 0.05f);
  EXPECT_EQ(drive()->NirVelue(), 0.0f);
  EXPECT_GT(fastest, 1.2f * engine()->maxSpeed);
  EXPECT_LT(fastest, 1.3f * 1.1f * engine()->maxSpeed + 0.2f);
  // Back to the normal cap; the gauge refills.
  StepSeconds(1.0f);
  EXPECT_LT(Speed(), 1.1f * engine()->maxSpeed + 0.2f);
  EXPECT_NEAR(drive()->NirVelue(), 0.1f, 0.01f);
}

TEST_F(TaxiDriveTest, FlightClimbsLevelsFallsAndLandsWithAPunch) {
  Build(1);
  DriveOff();
  StepSeconds(0.5f);
  const Vector3 at = body()->position();
  // A marker 6 above the take-off height (a hair below, so that 12 steps of 0.5 surely reach
  // it in floating point).
  const Vector3 top2 = at + Vector3(0, 6.0f - 1e-3f, 0);
  engine()->StartFly(at, at, top2, at);
  ASSERT_TRUE(engine()->IsFly());
  EXPECT_TRUE(drive()->IsFly());
  EXPECT_EQ(engine()->Inputfrc(), 2.0f * Constant::inputPower);
  EXPECT_EQ(body()->constraints(), RigidbodyConstraints::FreezeRotation);
  engine()->StartFly(at, at, at + Vector3(0, 20, 0), at);  // a second ramp: ignored
  EXPECT_NEAR(engine()->FlyUpMaxHeight(), top2.y, 1e-4f);

  int climb = 0;
  float prev = body()->position().y;
  while (engine()->FlyForwardTime() == 0.0f) {
    Step();
    ++climb;
    ASSERT_NEAR(body()->position().y - prev, 0.5f, 1e-3f) << climb;
    prev = body()->position().y;
    ASSERT_LT(climb, 20);
  }
  EXPECT_EQ(climb, 12);
  const float level = body()->position().y;
  EXPECT_NEAR(level, at.y + 6.0f, 1e-3f);
  EXPECT_LT(body()->rotation().eulerAngles().x, 360.0f);  // nose up: pitch in (270, 360)
  EXPECT_GT(body()->rotation().eulerAngles().x, 300.0f);

  // One second level, then the flight ends and the taxi falls.
  int levelSteps = 0;
  while (engine()->FlyForwardTime() > 0.0f) {
    Step();
    ++levelSteps;
    if (engine()->FlyForwardTime() > 0.0f) {
      ASSERT_NEAR(body()->position().y, level, 1e-3f);
    }
    ASSERT_LT(levelSteps, 80);
  }
  EXPECT_NEAR(levelSteps, 50, 1);
  EXPECT_TRUE(engine()->IsFly());
  EXPECT_EQ(engine()->Inputfrc(), Constant::inputPower);
  EXPECT_EQ(body()->constraints(), RigidbodyConstraints::None);
  EXPECT_TRUE(body()->useGravity());

  ASSERT_TRUE(StepUntil([&] { return !engine()->IsFly(); }, 200));
  EXPECT_LT(body()->position().y, 1.5f);
  EXPECT_EQ(engine()->FlyForwardTickTime(), 0.0f);
  EXPECT_GT(Tween::TweensOf(taxi.taxi->transform()), 0);  // the landing punch
  StepSeconds(2.0f);
  EXPECT_NEAR(body()->position().x, 8.0f, 0.1f);
  EXPECT_LT(body()->position().y, 1.0f);
}

TEST_F(TaxiDriveTest, FlightEndingDuringNitroStopsTheNitroButTheGaugeRefills) {
  Build(1);
  DriveOff();
  ASSERT_TRUE(StepUntil([&] { return drive()->NirVelue() >= 1.0f; }, 300));
  drive()->SpeedUp();
  ASSERT_TRUE(engine()->IsSpeedUp());
  const Vector3 at = body()->position();
  engine()->StartFly(at, at, at + Vector3(0, 1.0f, 0), at);
  ASSERT_TRUE(StepUntil([&] { return engine()->FlyForwardTime() == 0.0f && engine()->FlyUpMaxHeight() == 0.0f; }, 100));
  EXPECT_FALSE(engine()->IsSpeedUp());
  const float gauge = drive()->NirVelue();
  StepSeconds(0.5f);
  EXPECT_GT(drive()->NirVelue(), gauge);
}

TEST_F(TaxiDriveTest, StoppedTaxiBrakesLinearlyToACrawl) {
  Build(1);
  DriveOff();
  StepSeconds(1.0f);
  // Arriving (or running out of time) stops the taxi.
  drive()->taxiState = TaxiState::Idel;
  const float v0 = Speed();
  ASSERT_GT(v0, 15.0f);
  for (int k = 1; k <= 20; ++k) {
    Step();
    const Vector3 v = body()->velocity();
    ASSERT_NEAR(std::hypot(v.x, v.z), std::max(0.01f, v0 * (1.0f - k / 20.0f)), 0.25f) << k;
  }
  for (int k = 0; k < 50; ++k) {
    Step();
    const Vector3 v = body()->velocity();
    ASSERT_LT(std::hypot(v.x, v.z), 0.05f);
    ASSERT_EQ(taxi.wheel[0]->motorTorque, 0.0f);
  }
  EXPECT_FLOAT_EQ(engine()->LastSpeed(), 0.01f);
}

TEST_F(TaxiDriveTest, PauseFreezesTheTaxiAndItDrivesOnAfterwards) {
  Build(1);
  DriveOff();
  StepSeconds(0.5f);
  GlobalStaticData::isPause = true;
  Step();
  EXPECT_TRUE(body()->isKinematic());
  EXPECT_EQ(body()->velocity(), Vector3::zero());
  const Vector3 at = body()->position();
  const size_t nir = Messages(Constant::MsgType::NirTime).size();
  StepSeconds(1.0f);
  EXPECT_LT(Vector3::Distance(at, body()->position()), 1e-3f);
  EXPECT_EQ(Messages(Constant::MsgType::NirTime).size(), nir);
  GlobalStaticData::isPause = false;
  Step();
  EXPECT_FALSE(body()->isKinematic());
  StepSeconds(1.0f);
  EXPECT_GT(body()->position().z, at.z + 5.0f);
}

TEST_F(TaxiDriveTest, TurnBackCompletesOnceWhileWaitingForMoving) {
  Build(1);
  DriveOff();
  StepSeconds(1.0f);
  engine()->turnBackTime = 0.5f;  // the scene's wait before Moving again
  drive()->TurnBack();
  ASSERT_TRUE(StepUntil([&] { return engine()->isReverse; }, 50));
  const float doneAt = Time::time();
  while (drive()->taxiState == TaxiState::TurnBack) {
    Step();
    ASSERT_TRUE(engine()->isReverse);  // no second completion flipping it back
    ASSERT_LT(Time::time() - doneAt, 1.0f);
  }
  EXPECT_NEAR(Time::time() - doneAt, 0.5f, 0.05f);
  const float z = body()->position().z;
  StepSeconds(3.0f);
  EXPECT_TRUE(engine()->isReverse);
  EXPECT_LT(body()->position().z, z - 10.0f);
}

TEST_F(TaxiDriveTest, TouchingDownInTheLevelPhaseEndsTheFlightProperly) {
  Build(1);
  DriveOff();
  engine()->flyTickDis = 0.1f;  // a hop so low that the wheels still reach the ground
  const Vector3 at = body()->position();
  engine()->StartFly(at, at, at + Vector3(0, 0.05f, 0), at);
  ASSERT_TRUE(StepUntil([&] { return !engine()->IsFly(); }, 100));
  EXPECT_EQ(engine()->FlyForwardTime(), 0.0f);
  EXPECT_EQ(body()->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(engine()->Inputfrc(), Constant::inputPower);
  EXPECT_TRUE(body()->useGravity());
  // A later ramp flies again from the start.
  engine()->flyTickDis = 0.5f;
  const Vector3 now = body()->position();
  engine()->StartFly(now, now, now + Vector3(0, 2, 0), now);
  Step(5);
  EXPECT_GT(body()->position().y, now.y + 1.5f);
}

TEST_F(TaxiDriveTest, ReleasingTheSpaceKeyShakesTheCamera) {
  Build(1);
  Step(5);
  PlayerCamera* cam = drive()->PlayerCam();
  ASSERT_NE(cam, nullptr);
  auto frame = [](InputEvent::Kind kind) {
    Input::Inject({kind, static_cast<int>(KeyCode::Space), {}});
    Input::BeginFrame();
    Step();
  };
  frame(InputEvent::Kind::KeyDown);
  EXPECT_FALSE(cam->isShaking());  // on the release, not the press
  frame(InputEvent::Kind::KeyUp);
  EXPECT_TRUE(cam->isShaking());
  StepSeconds(0.2f);
  EXPECT_FALSE(cam->isShaking());
}
