#include <cmath>

#include "platform/TweenFixture.h"
#include "platform/tween/PunchTween.h"

using namespace fr;
using fr::testing::TweenFixture;

class TweenPunchTest : public TweenFixture {};

TEST_F(TweenPunchTest, EveryPunchEndsExactlyWhereItStarted) {
  Transform* t = Make("Taxi", {3.3f, 0.7f, -12.9f});
  t->SetEulerAngles({3, 271.5f, 0.25f});
  t->SetLocalScale({1.1f, 0.9f, 1.3f});
  const Vector3 pos = t->localPosition();
  const Quaternion rot = t->localRotation();
  const Vector3 scale = t->localScale();
  float maxMove = 0.0f, maxTurn = 0.0f, maxGrow = 0.0f;
  Tween::PunchPosition(t, {0.5f, 0, 0.2f}, 0.2f, 1, 1.0f);
  Tween::PunchRotation(t, {0, 0, 10}, 1.0f, 3, 1.0f);
  Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.5f, 10, 0.5f);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    maxMove = std::max(maxMove, Vector3::Distance(t->localPosition(), pos));
    maxTurn = std::max(maxTurn, Quaternion::Angle(t->localRotation(), rot));
    maxGrow = std::max(maxGrow, Vector3::Distance(t->localScale(), scale));
  }
  EXPECT_EQ(t->localPosition(), pos);
  EXPECT_EQ(t->localRotation(), rot);
  EXPECT_EQ(t->localScale(), scale);
  // And they did punch, about as hard as asked.
  EXPECT_GT(maxMove, 0.4f);
  EXPECT_LE(maxMove, std::sqrt(0.29f) + 1e-4f);
  EXPECT_GT(maxTurn, 8.0f);
  EXPECT_LE(maxTurn, 10.01f);
  EXPECT_GT(maxGrow, 0.3f);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenPunchTest, KilledOrRestartedPunchesStillEndAtTheStart) {
  Transform* cam = Make("Camera");
  cam->SetEulerAngles({12, 40, 0});
  const Quaternion rot = cam->localRotation();
  Tween shake = Tween::PunchRotation(cam, {1, 0, 0}, 0.1f, 10, 1.0f).SetAutoKill(false);
  Frames(2);
  EXPECT_NE(cam->localRotation(), rot);
  shake.Restart();  // a new shake from the same rest pose
  EXPECT_EQ(cam->localRotation(), rot);
  Frames(2);
  shake.Complete();
  EXPECT_EQ(cam->localRotation(), rot);
}

TEST_F(TweenPunchTest, APositionPunchOnAMovingObjectEndsWhereTheMoverLeftIt) {
  // A taxi driven at 22 u/s (0.44 a frame) knocked by a small car: the punch swings about where
  // the drive puts it each frame, and its end does not set it back where the knock came (3.5
  // units behind after 0.2 s).
  Transform* t = Make("Taxi", {10, 0, 0});
  Tween::PunchPosition(t, {0.5f, 0, 0}, 0.2f, 1, 1.0f);
  float worst = 0;
  Vector3 driven = t->localPosition();
  for (int i = 0; i < 20; ++i) {
    driven = t->localPosition() + Vector3(0.44f, 0, 0);
    t->SetLocalPosition(driven);
    Frames(1);
    worst = std::max(worst, Vector3::Distance(t->localPosition(), driven));
  }
  EXPECT_LE(worst, 0.5f + 1e-4f);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_NEAR(t->localPosition().x, driven.x, 1e-3f);
  EXPECT_GT(t->localPosition().x, 10 + 19 * 0.44f);
}

TEST(TweenPunchShape, LobesShrinkAndElasticityLimitsTheBackSwing) {
  const Vector3 punch(0, 0, 2);
  // One lobe per 1/lobes of the time; the first peaks at the full punch.
  EXPECT_EQ(PunchTween::LobeCount(10, 1.0), 10);
  EXPECT_EQ(PunchTween::LobeCount(10, 0.1), 1);
  EXPECT_EQ(PunchTween::LobeCount(1, 0.2), 1);
  EXPECT_EQ(PunchTween::LobeCount(0, 5.0), 1);
  EXPECT_NEAR(PunchTween::Offset(punch, 0.5f / 4, 4, 1.0f).z, 2.0f, 1e-5f);
  // The second lobe swings back, 3/4 as far; the third forward again, 2/4.
  EXPECT_NEAR(PunchTween::Offset(punch, 1.5f / 4, 4, 1.0f).z, -1.5f, 1e-5f);
  EXPECT_NEAR(PunchTween::Offset(punch, 2.5f / 4, 4, 1.0f).z, 1.0f, 1e-5f);
  EXPECT_NEAR(PunchTween::Offset(punch, 1.5f / 4, 4, 0.5f).z, -0.75f, 1e-5f);
  for (int i = 0; i <= 100; ++i) {
    EXPECT_GE(PunchTween::Offset(punch, i / 100.0f, 4, 0.0f).z, 0.0f) << i;  // never past the start
  }
  EXPECT_EQ(PunchTween::Offset(punch, 0.0f, 4, 1.0f), Vector3::zero());
  EXPECT_EQ(PunchTween::Offset(punch, 1.0f, 4, 1.0f), Vector3::zero());
}
