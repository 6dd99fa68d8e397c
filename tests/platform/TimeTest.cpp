#include <gtest/gtest.h>

#include "platform/Time.h"
#include "platform/scene/World.h"

namespace fr {
namespace {

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
  // One engine frame's worth of clock work, without a world: the frame and its one physics step.
  static void Frame(float dt) {
    Time::BeginFrame(dt);
    Time::BeginFixedStep();
    Time::EndFixedStep();
  }
};

// Long sessions keep time: 500,000 frames of 0.02 s are 10,000 s on every clock (a float sum
// read 9,964.8 s here), and frame n reads n x 0.02 s on the way, not a hair under it.
TEST_F(TimeTest, HalfAMillionFramesReadTenThousandSeconds) {
  for (int i = 1; i <= 500000; ++i) {
    Frame(0.02f);
    if (i == 400) {
      EXPECT_EQ(Time::time(), 8.0f);
      EXPECT_EQ(Time::timeAsDouble(), 8.0);
    }
  }
  EXPECT_EQ(Time::frameCount(), 500000);
  EXPECT_EQ(Time::timeAsDouble(), 10000.0);
  EXPECT_EQ(Time::unscaledTimeAsDouble(), 10000.0);
  EXPECT_EQ(Time::time(), 10000.0f);
  EXPECT_EQ(Time::unscaledTime(), 10000.0f);
  EXPECT_EQ(Time::fixedTime(), 10000.0f);
  EXPECT_EQ(Time::realtimeSinceStartup(), 10000.0f);
}

// Game time follows each frame's scale exactly, across changes; real time does not scale.
TEST_F(TimeTest, ScaledTimeStaysExactAcrossScaleChanges) {
  struct Leg { float scale; int frames; double gameSeconds; };
  const Leg legs[] = {
      {1.0f, 100000, 2000.0},       // 2,000 s at normal speed
      {0.5f, 100000, 1000.0},       // slow motion: half
      {0.2f, 100000, 400.0},
      {0.0f, 50000, 0.0},           // paused: game time stands still
      {4.0f, 100000, 8000.0},       // fast forward
      {1.0f / 3.0f, 150000, 1000.0}, // a scale with no exact step: within half a nanosecond a frame
  };
  double game = 0, real = 0;
  for (const Leg& leg : legs) {
    Time::SetTimeScale(leg.scale);
    for (int i = 0; i < leg.frames; ++i) Time::BeginFrame(0.02f);
    game += leg.gameSeconds;
    real += leg.frames * 0.02;
    EXPECT_NEAR(Time::timeAsDouble(), game, 1e-4) << "after scale " << leg.scale;
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), real, 1e-9) << "after scale " << leg.scale;
  }
  EXPECT_NEAR(Time::time(), 12400.0f, 1e-3f);
  EXPECT_EQ(Time::unscaledTime(), 12000.0f);
}

// Real time keeps a stall whole; game time takes at most the longest frame; a broken frame
// time (negative, NaN) moves nothing.
TEST_F(TimeTest, StallsAndBrokenFrameTimes) {
  Time::BeginFrame(5.0f);
  EXPECT_EQ(Time::realtimeSinceStartup(), 5.0f);
  EXPECT_NEAR(Time::timeAsDouble(), 1.0 / 3.0, 1e-7);
  Time::BeginFrame(-1.0f);
  Time::BeginFrame(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Time::realtimeSinceStartup(), 5.0f);
  EXPECT_NEAR(Time::timeAsDouble(), 1.0 / 3.0, 1e-7);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
}

class DueTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
};

// A call due at a time fires on the first frame at or past it, even late in a long session:
// frame 500,100 is at 10,002 s, where a float clock could no longer tell 10,002 from 10,002.02.
TEST_F(DueTest, DelaysFireOnTheFrameTheyAreDueLateInALongSession) {
  for (int i = 0; i < 500000; ++i) World::Get().Step(0.02f);
  EXPECT_EQ(World::Get().fixedStepsLastFrame(), 1);  // one physics step a frame all along
  struct Case { float delay; int frames; };
  const Case cases[] = {{0.02f, 1}, {0.1f, 5}, {2.0f, 100}, {0.3f, 15}};
  for (const Case& c : cases) {
    bool fired = false;
    Routine (*wait)(bool*, float) = [](bool* f, float s) -> Routine {
      co_await WaitForSeconds{s};
      *f = true;
    };
    World::Get().StartRoutine(nullptr, wait(&fired, c.delay));
    int frames = 0;
    while (!fired && frames < 1000) {
      World::Get().Step(0.02f);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "delay " << c.delay;
  }
}

}  // namespace
}  // namespace fr
