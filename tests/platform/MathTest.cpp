/*
 * Pins down the conventions and edge cases of the vector, quaternion and scalar math helpers:
 * angles in degrees, a left-handed frame, and Euler readings from 0 to 360. The tests share no
 * state and compare against known directions or hand-worked numbers, mostly within a small
 * tolerance because of rounding.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "support/ExpectVec.h"

using fr::test::ExpectVec;

using namespace fr;

namespace {
}  // namespace

TEST(Math, YawTurnsForwardToTheRight) {
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectVec(Quaternion::Euler(0, 180, 0) * Vector3::forward(), Vector3::back());
  // Pitch +90 tips forward down; roll +90 turns right into up... left-handed convention.
  ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectVec(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
  // Every pitch here lies well inside -90 to 90, so the output differs from the input only by
  // whole turns: -10 reads back as 350, 370 as 10 and -45 as 315.
  struct Case { Vector3 in, out; };
  const Case cases[] = {
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 370, 0}, {350, 10, 0}},
      {{30, 200, -45}, {30, 200, 315}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    ExpectVec(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
  }
  // Rotation order is roll, then pitch, then yaw: the composition must match step by step.
  Quaternion q = Quaternion::Euler(20, 40, 60);
  // The rightmost factor acts on a vector first, so roll stands last in the product and yaw first.
  Quaternion steps = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                     Quaternion::AngleAxis(60, Vector3::forward());
  EXPECT_TRUE(Quaternion::Approx(q, steps, 1e-6f));
  // Straight down: the reading must still rebuild the same rotation.
  Quaternion down = Quaternion::Euler(90, 30, 0);
  // At pitch 90, yaw and roll turn about the same line, so many angle pairs describe one rotation.
  // Hence the rotations are compared, not the angles.
  EXPECT_TRUE(Quaternion::Approx(Quaternion::Euler(down.eulerAngles()), down, 1e-5f));
}

TEST(Math, LookRotationAndFromTo) {
  Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1));
  EXPECT_NEAR(q.eulerAngles().y, 45.0f, 1e-3f);
  ExpectVec(q * Vector3::up(), Vector3::up());
  Quaternion ft = Quaternion::FromToRotation(Vector3::forward(), Vector3::left());
  ExpectVec(ft * Vector3::forward(), Vector3::left());
  // Opposite vectors have a zero cross product and so give no turning axis; any perpendicular one
  // will do, and only the turned vector is checked.
  ExpectVec(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
}

TEST(Math, AnglesAndSignedAngles) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  // A zero vector has no direction; the result must be exactly 0, not a NaN from dividing by its
  // length.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-5f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-5f);
}

TEST(Math, LerpsClampAndTakeTheShortArc) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
  // The short way from 350 to 10 is +20, and half of it gives 360: the result is not wrapped back
  // to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  // Only 1 remains, less than the step of 3, so the value lands on the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
  ExpectVec(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), {10, 20, 30});
}

TEST(Math, SmoothDampApproachesWithoutOvershoot) {
  float v = 0, x = 0;
  float prev = 0;
  for (int i = 0; i < 500; ++i) {
    // The rate v is updated by each call and must be carried into the next. 500 steps of 0.02
    // cover 10 seconds, twenty smoothing times.
    x = Mathf::SmoothDamp(x, -100.0f, v, 0.5f, 0.02f);
    EXPECT_LE(x, prev + 1e-6f);  // monotone toward the target
    EXPECT_GE(x, -100.0f);       // never past it
    prev = x;
  }
  EXPECT_NEAR(x, -100.0f, 1e-2f);
  // One step from rest: the rate starts at omega^2 * dt * distance-ish, hand-computed value.
  v = 0;
  x = Mathf::SmoothDamp(0, 1, v, 1.0f, 0.1f);
  // omega is 2 / smoothing time, and ox is omega * dt = 2 * 0.1. That makes decay about 0.819, x
  // about 0.0173 and v about 0.328.
  const float omega = 2.0f, ox = 0.2f;
  const float decay = 1.0f / (1 + ox + 0.48f * ox * ox + 0.235f * ox * ox * ox);
  const float temp = (0 + omega * -1.0f) * 0.1f;
  EXPECT_NEAR(x, 1.0f + (-1.0f + temp) * decay, 1e-6f);
  EXPECT_NEAR(v, (0 - omega * temp) * decay, 1e-6f);
  // Smoothing time 0 does not divide by zero.
  v = 0;
  EXPECT_TRUE(std::isfinite(Mathf::SmoothDamp(0, 5, v, 0.0f, 0.02f)));
}
