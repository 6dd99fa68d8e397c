#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GlobalStaticData.h"
#include "driving/CameraFollow.h"
#include "driving/PlayerCamera.h"
#include "driving/TaxiEngine.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// A taxi (tagged "Player", a kinematic body so the test sets its pose) and the chase camera.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    GlobalStaticData::isPause = false;
    taxi = GameObject::Create("Taxi");
    taxi->SetTag("Player");
    body = taxi->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    GameObject* camObj = GameObject::Create("PlayerCamera");
    cam = camObj->AddComponent<PlayerCamera>();
    World::Get().Step(0.02f);  // Start: finds the taxi
  }
  void TearDown() override { World::Reset(); }
  void Place(const Vector3& p, float yaw) {
    taxi->transform()->SetPosition(p);
    taxi->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Step(0.02f);
  }
  float CamYaw() const { return cam->transform()->eulerAngles().y; }

  GameObject* taxi = nullptr;
  Rigidbody* body = nullptr;
  PlayerCamera* cam = nullptr;
};
}  // namespace

TEST_F(CameraTest, ChaseSettlesBehindTheTaxiAtItsHeightAndDistance) {
  Place({10, 0, 20}, 90);
  cam->isConnect = true;
  cam->distanceBasedOnVelocity = false;
  Frames(400);
  // Behind a taxi heading +x: at x = 10 - distance, same z, height 3.5 above, yaw 90.
  const Vector3 p = cam->transform()->position();
  EXPECT_NEAR(p.x, 10 - cam->distance, 0.05f);
  EXPECT_NEAR(p.z, 20, 0.05f);
  EXPECT_NEAR(p.y, 3.5f, 0.05f);
  EXPECT_NEAR(CamYaw(), 90, 1.5f);  // the look-at tilts it, the yaw stays the taxi's
}

TEST_F(CameraTest, YawEasesAlongTheShorterArcAtTheDampingRate) {
  Place({0, 0, 0}, 0);
  cam->isConnect = true;
  Frames(300);
  Place({0, 0, 0}, 350);
  const float before = CamYaw();
  Frames(1);
  // One step of LerpAngle(before, 350, dt * 2): toward 350 through 360, not through 180.
  const float expected = Mathf::Repeat(Mathf::LerpAngle(before, 350.0f, 0.02f * 2.0f), 360.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(CamYaw(), expected), 0.0f, 0.3f);
  EXPECT_GT(Mathf::DeltaAngle(0, CamYaw()), -1.0f);
  EXPECT_LT(Mathf::DeltaAngle(0, CamYaw()), 0.0f);
}

TEST_F(CameraTest, WaitViewSitsOnTheSideGivenByTheBodyYaw) {
  struct Case { float yaw; float sx; };
  for (const Case c : {Case{10, -1}, Case{200, 1}}) {
    Place({0, 0, 0}, c.yaw);
    World::Get().Step(0.02f);
    // The offsets 1.2 along x and 0.7 along z, scaled up to our taxi's size.
    for (const float scale : {1.0f, 3.0f}) {
      cam->waitViewScale = scale;
      cam->TaxiWait();
      const Vector3 p = cam->transform()->position();
      EXPECT_FLOAT_EQ(p.x, 1.2f * c.sx * scale) << c.yaw;
      EXPECT_FLOAT_EQ(p.z, 0.7f * c.sx * scale) << c.yaw;
      EXPECT_FLOAT_EQ(p.y, 2.5f);  // ground 0 here
      EXPECT_FALSE(cam->isConnect);
      cam->CancelInvoke();
    }
  }
}

TEST_F(CameraTest, TheOpeningViewsStayClearOfTheTaxisBody) {
  // Our taxi is 4.5 long and 1.9 wide (a half-diagonal of 2.45), its roof sign about 1.9 high:
  // from the boarding view through the quarter view and the swing the camera keeps out of it.
  Place({0, 0, 0}, 30);
  cam->ShowWaitView();
  float nearest = 1e9f;
  auto track = [&] {
    const Vector3 p = cam->transform()->position();
    if (p.y < 2.4f) nearest = std::min(nearest, std::hypot(p.x, p.z));
    EXPECT_GT(std::hypot(p.x, p.z), 2.45f) << "at " << Time::time();
  };
  track();
  cam->TaxiWait();
  for (int i = 0; i < 300; ++i) {
    World::Get().Step(0.02f);
    track();
  }
  EXPECT_GT(nearest, 4.0f);  // the low views are well away from the body
}

TEST_F(CameraTest, WaitQuarterViewThenASwingAroundIntoTheChase) {
  Place({0, 0, 0}, 0);
  cam->TaxiWait();
  Frames(141);  // 2.8 s: the quarter view, 2 behind at yaw 70
  EXPECT_FALSE(cam->isConnect);
  EXPECT_NEAR(CamYaw(), 70, 25);  // aimed down at the taxi from 2 up
  Frames(100);  // 4.8 s: the swing starts and runs about 0.54 s
  EXPECT_TRUE(cam->isConnect);
  EXPECT_TRUE(cam->lookAround);
  Frames(30);
  EXPECT_FALSE(cam->lookAround);
  EXPECT_FLOAT_EQ(cam->distanceMultiplier, 0.1f);
}

TEST_F(CameraTest, DriftHoldsTheViewWithin20DegreesOfTheRoad) {
  auto* engine = taxi->AddComponent<TaxiEngine>();
  cam->Start();  // look the taxi's parts up again, engine included
  Place({0, 0, 0}, 100);
  cam->isConnect = true;
  struct Case { float drift; float wanted; };
  for (const Case c : {Case{35, 85}, Case{-35, 115}, Case{15, 100}, Case{-20, 100}}) {
    engine->drifAngle = c.drift;
    Frames(1);
    EXPECT_NEAR(cam->wantedYaw(), c.wanted, 1e-3f) << c.drift;
  }
}

TEST_F(CameraTest, PausedCameraDoesNotMoveAndAShakeLeavesTheAimAlone) {
  Place({0, 0, 0}, 0);
  cam->isConnect = true;
  Frames(100);
  GlobalStaticData::isPause = true;
  const Vector3 p = cam->transform()->position();
  Place({30, 0, 30}, 90);
  Frames(20);
  EXPECT_EQ(cam->transform()->position(), p);
  GlobalStaticData::isPause = false;
  Place({0, 0, 0}, 0);
  Frames(50);
  cam->Shake();
  EXPECT_TRUE(cam->isShaking());
  Frames(3);
  EXPECT_TRUE(cam->isShaking());
  Frames(5);  // 0.1 s punch over
  EXPECT_FALSE(cam->isShaking());
}

TEST_F(CameraTest, FailTurnsToTheLeftSideAndClosesIn) {
  Place({0, 0, 0}, 0);
  cam->isConnect = true;
  cam->distanceBasedOnVelocity = false;
  Frames(100);
  cam->Fail();
  Frames(500);
  EXPECT_TRUE(cam->lookLeft);
  const Vector3 p = cam->transform()->position();
  // Body yaw - 90 = 270: the camera stands at +x of a taxi heading +z... looking from its left.
  EXPECT_NEAR(Mathf::DeltaAngle(CamYaw(), 270), 0.0f, 25.0f);
  EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 2.0f, 0.1f);
  EXPECT_NEAR(p.y, 2.0f, 0.1f);
}

TEST(CameraFollowTest, KeepsItsHorizontalOffsetFromTheTarget) {
  World::Reset();
  GameObject* target = GameObject::Create("Target");
  GameObject* me = GameObject::Create("Follower");
  me->transform()->SetPosition({3, 7, -4});
  auto* f = me->AddComponent<CameraFollow>();
  f->target = target->transform();
  World::Get().Step(0.02f);
  target->transform()->SetPosition({100, 50, 100});
  for (int i = 0; i < 200; ++i) World::Get().Step(0.02f);
  EXPECT_TRUE(Vector3::Approx(me->transform()->position(), {103, 7, 96}, 1e-2f));
  World::Reset();
}
