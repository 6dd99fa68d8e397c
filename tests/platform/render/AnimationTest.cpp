/*
 * Drives an Animation component by hand and checks poses, events and clip states. The fixture
 * resets the world for each test, then builds a Driver object with an Arm child, a probe that logs
 * calls by name, and an Animation holding two clips parsed from JSON. Tests start a clip with Play
 * or CrossFade, move time on with Advance, then read transforms or the probe's list. One test
 * steps the world instead, so playback there comes from the normal frame loop.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/render/Animation.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// Receives animation events by name.
class AnimProbe : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Flag(bool b) { calls.push_back(b ? "Flag(true)" : "Flag(false)"); }
  // Clip events find their target through these strings, so they must match the "function" values
  // in the JSON below.
  static void Reflect(Reflector<AnimProbe>& r) { r.Method("Hit", &AnimProbe::Hit).Method("Flag", &AnimProbe::Flag); }
};
}  // namespace
FR_REGISTER(AnimProbe, Behaviour);

namespace {
// A key is a time followed by three values. Over one second Arm moves from x 0 to 2 and turns from
// 0 to 90 degrees about y. The second event sits exactly on the end, the edge case for a clip that
// does not loop.
const char* kWave = R"({"name":"wave","length":1,"wrap":"once",
  "curves":[{"path":"Arm","property":"position","keys":[[0,0,0,0],[1,2,0,0]]},
            {"path":"Arm","property":"rotation","keys":[[0,0,0,0],[1,0,90,0]]}],
  "events":[{"time":0.5,"function":"Hit"},{"time":1,"function":"Flag","arg":true}]})";
// An empty path animates the object that carries the Animation. No length is given, so the last
// key at 0.4 sets it.
const char* kSpin = R"({"name":"spin","wrap":"loop",
  "curves":[{"path":"","property":"scale","keys":[[0,1,1,1],[0.4,2,2,2]]}],
  "events":[{"time":0,"function":"Hit"}]})";

class Anim : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    root_ = GameObject::Create("Driver");
    // Arm has to be a child of the Driver with exactly this name, because the curves address it by
    // path.
    arm_ = GameObject::Create("Arm", root_->transform());
    probe_ = root_->AddComponent<AnimProbe>();
    anim_ = root_->AddComponent<Animation>();
    anim_->AddClip(AnimationClip::FromJson(json::parse(kWave)), "wave");
    anim_->AddClip(AnimationClip::FromJson(json::parse(kSpin)), "spin");
  }
  void TearDown() override { World::Reset(); }

  GameObject *root_ = nullptr, *arm_ = nullptr;
  AnimProbe* probe_ = nullptr;
  Animation* anim_ = nullptr;
};
}  // namespace

TEST_F(Anim, SamplesKeysAndEndsAOnceClip) {
  ASSERT_TRUE(anim_->Play("wave"));
  // A quarter of the way between the keys: x is 2 * 0.25 = 0.5 and the angle 90 * 0.25 = 22.5.
  anim_->Advance(0.25f);
  EXPECT_TRUE(Vector3::Approx(arm_->transform()->localPosition(), {0.5f, 0, 0}));
  EXPECT_NEAR(arm_->transform()->localEulerAngles().y, 22.5f, 1e-2f);
  EXPECT_TRUE(anim_->IsPlaying("wave"));
  anim_->Advance(1.0f);
  EXPECT_FALSE(anim_->IsPlaying("wave"));
  EXPECT_TRUE(Vector3::Approx(arm_->transform()->localPosition(), {2, 0, 0}));  // the end pose stays
}

TEST_F(Anim, EventsCallMethodsByNameOnceEach) {
  anim_->Play("wave");
  anim_->Advance(0.4f);
  EXPECT_TRUE(probe_->calls.empty());
  // Time goes from 0.4 to 0.6 and crosses the event at 0.5.
  anim_->Advance(0.2f);
  EXPECT_EQ(probe_->calls, (std::vector<std::string>{"Hit"}));
  anim_->Advance(0.4f);  // exactly at the end: the end event fires
  EXPECT_EQ(probe_->calls, (std::vector<std::string>{"Hit", "Flag(true)"}));
  // The clip has ended, so further time must not fire its events again.
  anim_->Advance(1.0f);
  EXPECT_EQ(probe_->calls.size(), 2u);
}

TEST_F(Anim, LoopsFireTheirEventEveryCycleEvenInOneLongFrame) {
  anim_->Play("spin");  // length 0.4 from its last key, event at 0
  anim_->Advance(0.1f);
  EXPECT_EQ(probe_->calls.size(), 1u);
  anim_->Advance(1.0f);  // passes the cycle starts at 0.4, 0.8
  EXPECT_EQ(probe_->calls.size(), 3u);
  EXPECT_TRUE(anim_->IsPlaying("spin"));
  // 1.1 seconds in total is 0.3 into the third cycle, so the scale is 1 + 0.3 / 0.4 = 1.75.
  EXPECT_NEAR(root_->transform()->localScale().x, 1.0f + 0.3f / 0.4f, 1e-3f);
}

TEST_F(Anim, SpeedZeroHoldsThePoseAndPlayDoesNotRewindAPlayingClip) {
  anim_->Play("wave");
  anim_->Advance(0.5f);
  anim_->GetState("wave")->speed = 0;
  // With speed 0 these two seconds add nothing: the clip stays at 0.5, where x is 1, and still
  // counts as playing.
  anim_->Advance(2.0f);
  EXPECT_TRUE(anim_->IsPlaying("wave"));
  EXPECT_TRUE(Vector3::Approx(arm_->transform()->localPosition(), {1, 0, 0}));
  anim_->Play("wave");
  EXPECT_NEAR(anim_->GetState("wave")->time, 0.5f, 1e-5f);
  anim_->GetState("wave")->speed = 1;
  anim_->Play("spin");  // stops the other
  EXPECT_FALSE(anim_->IsPlaying("wave"));
  // The state outlives the stop and keeps the speed set on it.
  EXPECT_EQ(anim_->GetState("wave")->speed, 1.0f);
}

TEST_F(Anim, UnknownClipsArePlayedByNobody) {
  LogCapture log;
  EXPECT_FALSE(anim_->Play("man_fly"));
  EXPECT_EQ(anim_->GetState("man_fly"), nullptr);
  EXPECT_TRUE(log.Contains("man_fly"));
}

TEST_F(Anim, EventsAddedAtRunTimeStayOnTheirOwnObject) {
  GameObject* other = GameObject::Create("Other");
  auto* otherProbe = other->AddComponent<AnimProbe>();
  auto* otherAnim = other->AddComponent<Animation>();
  auto shared = AnimationClip::FromJson(json::parse(kWave));
  otherAnim->AddClip(shared, "wave");
  // The new event calls Hit at the clip's end, so if it leaked to the other object a second Hit
  // would show up in that probe's list.
  anim_->GetClip("wave")->AddEvent({anim_->GetClip("wave")->length, "Hit", {}});
  EXPECT_EQ(shared->events.size(), 2u);
  otherAnim->Play("wave");
  otherAnim->Advance(1.0f);
  EXPECT_EQ(otherProbe->calls, (std::vector<std::string>{"Hit", "Flag(true)"}));
}

TEST_F(Anim, RunsAfterUpdateWithTheWorldAndPlaysTheDefaultClip) {
  GameObject* go = GameObject::Create("Auto");
  // The object stays inactive until its clip list and default clip name are set, so both are in
  // place when the component wakes.
  go->SetActive(false);
  auto* a = go->AddComponent<Animation>();
  a->clips = {AnimationClip::FromJson(json::parse(kSpin))};
  a->clip = "spin";
  go->SetActive(true);
  World::Get().Step(0.02f);
  EXPECT_TRUE(a->IsPlaying("spin"));
  for (int i = 0; i < 9; ++i) World::Get().Step(0.02f);
  // Ten steps make 0.2 seconds. One step changes the scale by 0.02 / 0.4 = 0.05, so the tolerance
  // of 0.06 around 0.18 accepts a start one frame earlier or later.
  EXPECT_NEAR(go->transform()->localScale().x, 1.0f + 0.18f / 0.4f, 0.06f);
}

TEST_F(Anim, CrossFadeBlendsFromThePoseItFinds) {
  arm_->transform()->SetLocalPosition({4, 0, 0});
  anim_->CrossFade("wave", 0.5f);
  anim_->Advance(0.25f);  // clip at 0.5, blend 0.5 between (4,0,0) and (0.5,0,0)
  EXPECT_NEAR(arm_->transform()->localPosition().x, 2.25f, 1e-3f);
  // The fade is complete at 0.5 seconds, so the old pose no longer counts and x is the clip's own
  // 2 * 0.5 = 1.
  anim_->Advance(0.25f);
  EXPECT_NEAR(arm_->transform()->localPosition().x, 1.0f, 1e-3f);
}

TEST_F(Anim, ClipJsonErrorsAreReported) {
  // In order: an unknown wrap mode, an unknown property, a key with three numbers instead of four,
  // and an event without a function.
  const char* bad[] = {
      R"({"wrap":"sometimes"})",
      R"({"curves":[{"path":"A","property":"colour","keys":[]}]})",
      R"({"curves":[{"path":"A","keys":[[0,1,2]]}]})",
      R"({"events":[{"time":1}]})",
  };
  for (const char* b : bad) {
    std::string err;
    EXPECT_EQ(AnimationClip::FromJson(json::parse(b), &err), nullptr) << b;
    EXPECT_FALSE(err.empty());
  }
}
