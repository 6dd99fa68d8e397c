/*
 * Checks emission, lifetime, motion and scene-field reading of ParticleSystem. A helper builds
 * each system on an inactive object, so that its fields are set before it wakes, and gives it a
 * fixed seed. Tests then start it with Play or Emit, move it on in small fixed steps and count or
 * inspect the particles. Lifetimes are mostly longer than the simulated time, so that counts show
 * emission alone.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
class Particles : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }

  static ParticleSystem* Make(bool playOnAwake = false) {
    GameObject* go = GameObject::Create("Fx");
    go->SetActive(false);  // set fields before Awake, as a scene file does
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    // A fixed seed gives each run the same random numbers, so results can be repeated.
    ps->randomSeed = 7;
    go->SetActive(true);
    return ps;
  }
  static void Run(ParticleSystem* ps, float seconds, float dt = 0.02f) {
    // The small margin keeps rounding in the running sum from adding a step: one second at 0.02
    // takes 50 steps, not 51.
    for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
  }
};
}  // namespace

TEST_F(Particles, RateAndBurstsEmitTheirCounts) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 50;
  ps->startLifetime = 10;
  ps->duration = 1;
  // A burst is a time within the loop and a count. One loop gives 50 from the rate plus 7 + 3.
  ps->bursts = {{0.0f, 7}, {0.5f, 3}};
  ps->Play();
  Run(ps, 1.0f);
  const int n = ps->particleCount();
  EXPECT_NEAR(n, 50 + 10, 1);
  // The next loop bursts again.
  Run(ps, 0.04f);
  // At least the burst of 7 at the start of the loop, plus one from the rate, which yields about
  // 50 * 0.04 = 2.
  EXPECT_GE(ps->particleCount() - n, 7 + 1);
}

TEST_F(Particles, ALongFrameStillSeesEveryLoopsBursts) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 0;
  ps->startLifetime = 10;
  ps->duration = 0.5f;
  ps->bursts = {{0.1f, 2}};
  ps->Play();
  ps->Simulate(1.65f);  // loops at 0.5, 1.0, 1.5: bursts at 0.1, 0.6, 1.1, 1.6
  // Four bursts of two. Looking at each burst just once per call would give only 2.
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(Particles, OnceStopsEmittingAndEndsWhenTheLastParticleDies) {
  ParticleSystem* ps = Make();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 20;
  ps->startLifetime = 1;
  ps->Play();
  Run(ps, 0.6f);
  // Emission ended at 0.5 with about 20 * 0.5 = 10 particles. They live for one second, so the
  // system still counts as playing.
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  // Now at 1.6 seconds. The last particle was born by 0.5 and is gone by 1.5.
  Run(ps, 1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();  // a finished one-shot plays again
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(Particles, StopLetsParticlesLiveAndClearRemovesThem) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 100;
  ps->startLifetime = 5;
  ps->Play();
  Run(ps, 0.2f);
  ps->Stop();
  // After an explicit Stop the system no longer counts as playing although particles remain,
  // unlike a one-shot that runs out by itself.
  EXPECT_FALSE(ps->isPlaying());
  const int n = ps->particleCount();
  Run(ps, 0.2f);
  EXPECT_EQ(ps->particleCount(), n);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, PlayAndStopReachChildSystems) {
  ParticleSystem* root = Make();
  GameObject* child = GameObject::Create("Exhaust", root->transform());
  auto* c = child->AddComponent<ParticleSystem>();
  c->playOnAwake = false;
  // The child is already active when its component is added, so setting playOnAwake may come too
  // late. Stopping it here makes sure that the root's Play is what starts it.
  c->StopSelf();
  root->Play();
  EXPECT_TRUE(c->isPlaying());
  root->Stop();
  EXPECT_FALSE(c->isPlaying());
}

TEST_F(Particles, GravityForceAndDragShapeTheMotion) {
  ParticleSystem* ps = Make();
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->gravityModifier = 1;
  ps->forceOverLifetime = {2, 0, 0};
  ps->transform()->SetEulerAngles({0, 90, 0});  // the force is in the system's frame: +x turns to -z
  ps->Emit(1);
  Run(ps, 1.0f);
  const Particle& p = ps->particles().at(0);
  // After one second the speed equals the acceleration: -9.81 on y from gravity and -2 on z from
  // the turned force.
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(p.velocity.z, -2.0f, 1e-3f);
  EXPECT_NEAR(p.velocity.x, 0.0f, 1e-3f);
  // Free fall for one second covers 9.81 / 2, about 4.9; the looser bound allows for stepwise
  // integration.
  EXPECT_LT(p.position.y, -4.5f);
}

TEST_F(Particles, MaxParticlesCapsEmission) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 5;
  ps->startLifetime = 10;
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, SizeAndColourOverLifetimeInterpolate) {
  ParticleSystem* ps = Make();
  ps->sizeOverLifetime = {{0, 0.5f}, {1, 1.5f}};
  ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0, 0, 0)}};
  // Built by hand at age 1 of 2, halfway through its life, so no simulation is needed.
  Particle p;
  p.startSize = 2;
  p.startColor = Color(1, 1, 1, 1);
  p.lifetime = 2;
  p.age = 1;
  // The size factor halfway between 0.5 and 1.5 is 1, times the start size of 2.
  EXPECT_NEAR(ps->SizeAt(p), 2.0f, 1e-5f);
  const Color c = ps->ColorAt(p);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST_F(Particles, PlaysOnAwakeAndRunsWithTheWorld) {
  ParticleSystem* ps = Make(true);
  ps->rateOverTime = 10;
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 50; ++i) World::Get().Step(0.02f);
  // 50 steps of 0.02 make one second at a rate of 10.
  EXPECT_NEAR(ps->particleCount(), 10, 1);
}

TEST_F(Particles, SceneFieldsReadNumbersRangesBurstsAndKeys) {
  ParticleSystem* ps = Make();
  const ClassInfo* info = ps->classInfo();
  ASSERT_NE(info, nullptr);
  // The entries run in order on one system, so a refused value must leave the one accepted before
  // it in place. The checks after the loop rely on that for startSpeed and blend.
  const struct {
    const char* field;
    const char* value;
    bool ok;
  } cases[] = {
      {"startSize", "0.3", true},
      {"startSpeed", "[4, 2]", true},
      {"bursts", "[[0, 5], {\"time\": 0.5, \"count\": 3}]", true},
      {"colorOverLifetime", "[[0, 1, 1, 1, 1], {\"t\": 1, \"color\": \"#FF000000\"}]", true},
      {"bursts", "[[0, -1]]", false},
      {"startSpeed", "[1, 2, 3]", false},
      {"blend", "\"additive\"", true},
      {"blend", "\"glow\"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(info->FindField(c.field)->read(*ps, json::parse(c.value), nullptr), c.ok) << c.field << " " << c.value;
  }
  EXPECT_EQ(ps->blend, BlendMode::Additive);
  EXPECT_EQ(ps->startSize.min, 0.3f);
  // The range was given as [4, 2]; the reader puts the ends in order.
  EXPECT_EQ(ps->startSpeed.min, 2.0f);
  EXPECT_EQ(ps->startSpeed.max, 4.0f);
  ASSERT_EQ(ps->colorOverLifetime.size(), 2u);
  // The last two digits of the eight-digit colour are its alpha.
  EXPECT_EQ(ps->colorOverLifetime[1].color.a, 0.0f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  ParticleSystem* a = Make();
  ParticleSystem* b = Make();
  for (ParticleSystem* p : {a, b}) {
    // A range rather than one fixed speed makes the velocities depend on the random numbers.
    p->startSpeed = MinMax(1, 5);
    p->Emit(10);
  }
  // Compared exactly, since equal seeds must lead to the same draws in the same order.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}
