// The driver, the passenger and the taxi's effects: clips by name at the right moments, the
// delayed ones on time, held poses released, the passenger leaning the other way, effects by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Constant.h"
#include "driving/PlayerEffect.h"
#include "driving/PlayerPassenger.h"
#include "driving/PlayerPerson.h"
#include "platform/Log.h"
#include "platform/render/Animation.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {

// Stands on the taxi, the driver's parent object, and counts calls to PlayDriftEffect. Reflect
// registers the method under its name, so it can be reached by that string without the caller
// knowing this type.
class DriftEffectRecorder : public Behaviour {
 public:
  int calls = 0;
  void PlayDriftEffect() { ++calls; }
  static void Reflect(Reflector<DriftEffectRecorder>& r) { r.Method("PlayDriftEffect", &DriftEffectRecorder::PlayDriftEffect); }
};
FR_REGISTER(DriftEffectRecorder, Behaviour);

// Every clip lasts 0.5 s, so the frame counts in the tests can be set against a known end.
// Automatic play is off so that a clip seen playing was started by the code under test. The
// component belongs to `go`; the returned pointer is valid only as long as the object is.
Animation* WithClips(GameObject* go, const std::vector<std::string>& names) {
  auto* a = go->AddComponent<Animation>();
  a->playAutomatically = false;
  for (const std::string& n : names) a->AddClip(AnimationClip::FromJson({{"name", n}, {"length", 0.5}}), n);
  return a;
}

class DressingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
  }
  void TearDown() override {
    World::Reset();
    Log::SetStderr(true);
  }
  // One frame is 0.02 s, so a delay of 1.5 s is 75 frames. The tests check a few frames to either
  // side of a delay, not the exact frame.
  static void Step(int n) {
    for (int i = 0; i < n; ++i) World::Get().Step(0.02f);
  }
};

}  // namespace

TEST_F(DressingTest, TheDriverPlaysItsClipsAndReportsTheEndOfItsCheer) {
  GameObject* taxi = GameObject::Create("Taxi");
  auto* rec = taxi->AddComponent<DriftEffectRecorder>();
  GameObject* driverObj = GameObject::Create("Driver", taxi->transform());
  Animation* anim = WithClips(driverObj, {"man_wait", "man_pickup", "Turn_left", "Turn_right", "Turn_left_reset",
                                          "Turn_right_reset", "man_cheer", "man_fail", "man_bye"});
  auto* driver = driverObj->AddComponent<PlayerPerson>();
  driver->driverPos = {-0.4f, 0.3f, 0.05f};
  Step(1);

  driver->DriftComplate(true);  // no drift yet: nothing
  EXPECT_FALSE(anim->isPlaying());
  driver->Pickup(0);  // at once
  EXPECT_TRUE(anim->IsPlaying("man_pickup"));
  EXPECT_FLOAT_EQ(anim->GetState("man_pickup")->speed, 1.3f);
  // Six frames (0.12 s) later the waiting clip has taken over and the driver sits at driverPos,
  // measured relative to the taxi.
  driver->Waiting();
  Step(6);
  EXPECT_TRUE(anim->IsPlaying("man_wait"));
  EXPECT_LT(Vector3::Distance(driverObj->transform()->localPosition(), driver->driverPos), 1e-3f);
  // 70 frames are 1.4 s, still short of the delay; six more make 1.52 s, just past it.
  driver->Pickup(1.5f);
  Step(70);
  EXPECT_FALSE(anim->IsPlaying("man_pickup"));
  Step(6);
  EXPECT_TRUE(anim->IsPlaying("man_pickup"));

  // A held drift pose does not freeze the next drift.
  driver->Drift(false);
  // Holding sets the clip's speed to 0, and that speed stays on the animation state after the clip
  // is left. The next Drift to the same side must set it back to 1, or the pose would stay frozen.
  driver->HoldDrift();
  EXPECT_FLOAT_EQ(anim->GetState("Turn_right")->speed, 0.0f);
  driver->DriftComplate(false);
  EXPECT_TRUE(anim->IsPlaying("Turn_right_reset"));
  driver->Drift(false);
  EXPECT_FLOAT_EQ(anim->GetState("Turn_right")->speed, 1.0f);
  // A lane change plays the same turn clips as a drift but leaves lastDriftClip alone, so it still
  // names the right turn.
  driver->ChangeLine(true);
  EXPECT_TRUE(anim->IsPlaying("Turn_left"));
  EXPECT_EQ(driver->lastDriftClip(), "Turn_right");

  driver->Success();
  // 30 frames are 0.6 s against a clip of 0.5 s. The count must be exactly 1: the end of the cheer
  // is reported once, not on each frame after it.
  Step(30);  // past the cheer's end
  EXPECT_EQ(rec->calls, 1);
  driver->Byebye(1.5f);
  Step(80);
  EXPECT_TRUE(anim->IsPlaying("man_bye"));
}

TEST_F(DressingTest, ThePassengerJumpsInLeansTheOtherWayAndCheers) {
  GameObject* p = GameObject::Create("Passenger0");
  Animation* anim = WithClips(p, {"npc_jumpcar01", "npc_getoff", "npc_turnleft", "npc_turnright", "npc_turnleft_reset",
                                  "npc_turnright_reset", "npc_cheer01", "npc_cheer02", "npc_fail"});
  auto* pass = p->AddComponent<PlayerPassenger>();
  pass->RestoreNormal();  // no lean: nothing
  EXPECT_EQ(pass->leanClip(), "");
  // The passenger is hidden at once and shown after 2.8 s, which is 140 frames: still hidden at
  // 139, visible at 141. The delay has to run on while the object is inactive.
  pass->JumpCar(2.8f);
  EXPECT_FALSE(p->activeSelf());
  Step(139);
  EXPECT_FALSE(p->activeSelf());
  Step(2);
  EXPECT_TRUE(p->activeSelf());
  EXPECT_TRUE(anim->IsPlaying("npc_jumpcar01"));

  struct Lean {
    bool left;
    const char* clip;
    const char* reset;
  };
  // The clip is the mirror of the flag: true (left) plays the right turn. TurnComplete takes the
  // same flag as the lean and mirrors it again for the reset clip.
  for (const Lean l : {Lean{true, "npc_turnright", "npc_turnright_reset"}, Lean{false, "npc_turnleft", "npc_turnleft_reset"}}) {
    pass->TurnLeftOrRight(l.left);
    // Five frames are 0.1 s, before the 0.2 s delay; six more make 0.22 s, after it.
    Step(5);
    EXPECT_FALSE(anim->IsPlaying(l.clip));  // 0.2 s later
    Step(6);
    EXPECT_TRUE(anim->IsPlaying(l.clip));
    pass->KeepTurn();
    EXPECT_FLOAT_EQ(anim->GetState(l.clip)->speed, 0.0f);
    pass->RestoreNormal();
    EXPECT_FLOAT_EQ(anim->GetState(l.clip)->speed, 1.0f);
    pass->TurnComplete(l.left);
    EXPECT_TRUE(anim->IsPlaying(l.reset));
  }
  pass->Success();
  EXPECT_TRUE(pass->IsPlaySuccess());
  pass->Fail();
  EXPECT_FALSE(pass->IsPlaySuccess());
  EXPECT_EQ(pass->sex, static_cast<int>(Constant::Sex::Man));
}

TEST_F(DressingTest, EffectsAreFoundByPathUnderTheTaxi) {
  GameObject* taxi = GameObject::Create("Taxi");
  // Attached before any effect object exists, so the effects can't be looked up at this moment,
  // only later.
  auto* fx = taxi->AddComponent<PlayerEffect>();
  GameObject* model = GameObject::Create("TaxiModel", taxi->transform());
  GameObject* smoke = GameObject::Create("qicheyan", model->transform());
  std::vector<ParticleSystem*> pipes;
  for (const char* n : {"pipe_L", "pipe_R"}) {
    auto* ps = GameObject::Create(n, smoke->transform())->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    pipes.push_back(ps);
  }
  // Two nested objects share one name, and the particle system is on the inner one; a lookup that
  // stopped at the outer would find no effect.
  GameObject* jet = GameObject::Create("jiasu", GameObject::Create("jiasu", model->transform())->transform());
  auto* nitro = jet->AddComponent<ParticleSystem>();
  nitro->playOnAwake = false;
  GameObject* hit = GameObject::Create("xingxing", GameObject::Create("zhuangji", model->transform())->transform());
  auto* stars = hit->AddComponent<ParticleSystem>();
  stars->playOnAwake = false;
  stars->looping = false;
  Step(1);

  // An angle of -30 gives both pipes a sideways force of +10. Starting the smoke afterwards clears
  // it to 0, so an angle meant to show must be set after PlaySmoke(true).
  fx->SetSmokeAngle(-30);
  for (auto* ps : pipes) EXPECT_FLOAT_EQ(ps->forceOverLifetime.x, 10.0f);
  fx->PlaySmoke(true);
  for (auto* ps : pipes) {
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->forceOverLifetime.x, 0.0f);
  }
  fx->PlaySmoke(false);
  // Only emission has to stop; particles already out don't count here.
  for (auto* ps : pipes) EXPECT_FALSE(ps->isEmitting());

  fx->ControlLoopEffect(true, Constant::eff_speedup);
  EXPECT_TRUE(nitro->isPlaying());
  fx->ControlLoopEffect(false, Constant::eff_speedup);
  EXPECT_FALSE(nitro->isEmitting());
  fx->ControlLoopEffect(true, Constant::eff_stop);  // not on this taxi: nothing happens

  // The effect object itself is moved to the given world position, although it hangs under the
  // taxi model.
  fx->ControlOnceEffect(Constant::eff_hit, true, {3, 1, 40}, 1);
  EXPECT_TRUE(stars->isPlaying());
  EXPECT_LT(Vector3::Distance(hit->transform()->position(), {3, 1, 40}), 1e-4f);
}
