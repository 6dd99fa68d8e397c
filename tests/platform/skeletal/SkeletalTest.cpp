// The skeletal player: curves, keyed poses, the bone hierarchy, events across loop ends,
// cross-fades, the file reader's refusals, and the canvas graphic's mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/skeletal/AnimationState.h"
#include "platform/skeletal/Skeleton.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/skeletal/SkeletonJson.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGalleryKit.h"

namespace fr {
namespace {

const std::set<std::string> kSprites = {"A/body", "A/head"};
bool HasSprite(const std::string& s) { return kSprites.count(s) > 0; }

// Root at (0, 0); "arm" a child 100 units right of it; one slot on the arm.
// "move": arm x keys 0 -> 100 over 1 s with the curve under test; rotation stepped 0 -> 90 at 0.5.
std::string Rig(const std::string& curve, const std::string& extraAnims = "") {
  return R"({"version": 1,
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 100}],
    "attachments": [{"name": "body", "sprite": "A/body", "width": 20, "height": 10},
                    {"name": "head", "sprite": "A/head"}],
    "slots": [{"name": "s", "bone": "arm", "attachment": "body"},
              {"name": "t", "bone": "root", "attachment": "head", "color": [1, 1, 1, 0.5]}],
    "events": [{"name": "hit", "int": 3}, {"name": "end"}],
    "animations": [
      {"name": "move", "duration": 1,
       "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": )" +
         curve + R"(}, {"time": 1, "x": 100, "y": 50}],
                         "rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 0.5, "angle": 90}]}},
       "slots": {"t": {"color": [{"time": 0, "color": [1, 0, 0, 1]}, {"time": 1, "color": [0, 0, 1, 0]}],
                       "attachment": [{"time": 0, "name": "head"}, {"time": 0.75, "name": null}]}},
       "events": [{"time": 0, "name": "hit"}, {"time": 0.5, "name": "hit", "int": 7}, {"time": 1, "name": "end"}]},
      {"name": "spin", "duration": 2,
       "bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 180}],
                          "scale": [{"time": 0, "x": 2, "y": 2}]}}})" +
         extraAnims + R"(
    ]})";
}

std::shared_ptr<SkeletonData> Load(const std::string& text, std::string* error = nullptr) {
  std::string e;
  auto d = SkeletonJson::Parse(text, "test.json", HasSprite, &e);
  if (error) *error = e;
  EXPECT_TRUE(d || error) << e;
  return d;
}

float ArmX(const std::shared_ptr<SkeletonData>& d, const char* anim, float t) {
  Skeleton sk(d);
  sk.Apply(*d->FindAnimation(anim), t, 1, true);
  return sk.bones()[1].x;
}

TEST(SkeletonCurveTest, PoseAtKeysAndBetweenForEachCurve) {
  struct Case {
    const char* curve;
    float t, x;
  };
  // Setup x = 100, so the keyed change adds to it. Ease-out bezier (0, 0, 0.58, 1) is ahead of
  // linear mid-way; an overshooting one (0.3, 1.6, 0.7, 1.6) goes past the end value.
  const Case cases[] = {
      {"\"linear\"", 0, 100},  {"\"linear\"", 0.25f, 125}, {"\"linear\"", 1, 200},   {"\"linear\"", 3, 200},
      {"\"stepped\"", 0.99f, 100}, {"\"stepped\"", 1, 200},
  };
  for (const Case& c : cases) {
    auto d = Load(Rig(c.curve));
    ASSERT_TRUE(d);
    EXPECT_NEAR(ArmX(d, "move", c.t), c.x, 1e-3f) << c.curve << " at " << c.t;
  }
  auto easeOut = Load(Rig("[0, 0, 0.58, 1]"));
  const float mid = ArmX(easeOut, "move", 0.5f);
  EXPECT_GT(mid, 160);
  EXPECT_LT(mid, 200);
  EXPECT_NEAR(ArmX(easeOut, "move", 0), 100, 1e-3f);
  EXPECT_NEAR(ArmX(easeOut, "move", 1), 200, 1e-3f);
  auto over = Load(Rig("[0.3, 1.6, 0.7, 1.6]"));
  EXPECT_GT(ArmX(over, "move", 0.6f), 200);
  // Symmetric ease-in-out is exactly half-way at half time.
  EXPECT_NEAR(ArmX(Load(Rig("[0.42, 0, 0.58, 1]")), "move", 0.5f), 150, 0.05f);
}

TEST(SkeletonPoseTest, SteppedKeysColourAttachmentAndHierarchy) {
  auto d = Load(Rig("\"linear\""));
  ASSERT_TRUE(d);
  Skeleton sk(d);
  const SkeletonAnimation& move = *d->FindAnimation("move");
  sk.Apply(move, 0.49f, 1, true);
  EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 0);
  sk.Apply(move, 0.5f, 1, true);
  EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 90);
  sk.Apply(move, 0.5f, 1, true);
  EXPECT_NEAR(sk.slots()[1].color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(sk.slots()[1].color.a, 0.5f, 1e-5f);
  EXPECT_EQ(sk.slots()[1].attachment, 1);
  sk.Apply(move, 0.8f, 1, true);
  EXPECT_EQ(sk.slots()[1].attachment, -1);

  // The child's place composes the parent's turn and scale: root turned 90 and scaled 2 puts the
  // arm's (100, 0) at (0, 200); a point 10 along the arm's x lands at (0, 220).
  const SkeletonAnimation& spin = *d->FindAnimation("spin");
  sk.Apply(spin, 1, 1, true);
  sk.UpdateWorldTransform();
  const Vector2 p = sk.bones()[1].world.Apply({10, 0});
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.y, 220, 1e-3f);
  // The arm's 20 x 10 quad, centred on the arm bone, turned with it.
  Vector2 q[4];
  ASSERT_TRUE(sk.AttachmentQuad(0, {64, 64}, q));
  EXPECT_NEAR(q[0].x, 10, 1e-3f);   // bottom-left (-10, -5) scaled 2, turned 90: (10, -20) + (0, 200)
  EXPECT_NEAR(q[0].y, 180, 1e-3f);
  // Setup pose again after SetToSetupPose.
  sk.SetToSetupPose();
  sk.UpdateWorldTransform();
  EXPECT_NEAR(sk.bones()[1].world.Apply({0, 0}).x, 100, 1e-4f);
}

struct Recorder {
  std::vector<std::string> events;
  std::vector<int> completes;
  void Attach(AnimationState& st) {
    st.onEvent = [this](const SkeletonEvent& e) { events.push_back(e.name + ":" + std::to_string(e.intValue)); };
    st.onComplete = [this](int, const std::string&, int loops) { completes.push_back(loops); };
  }
};

TEST(AnimationStateTest, EventsFireOncePerLoopEvenAcrossTheEnd) {
  auto d = Load(Rig("\"linear\""));
  ASSERT_TRUE(d);
  // Frame lengths that land exactly on keys, that straddle the loop end, and one that skips a
  // whole pass.
  struct Case {
    std::vector<float> frames;
    std::vector<std::string> events;
    std::vector<int> completes;
  };
  const Case cases[] = {
      // Landing on 1.0 exactly ends pass one and starts pass two, whose key at 0 fires with it.
      {{0.25f, 0.25f, 0.25f, 0.25f}, {"hit:3", "hit:7", "end:0", "hit:3"}, {1}},
      {{0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {"hit:3", "hit:7", "end:0", "hit:3"}, {1}},
      {{0.3f, 0.3f, 0.3f, 0.3f}, {"hit:3", "hit:7", "end:0", "hit:3"}, {1}},
      {{0.0f, 0.0f, 0.3f}, {"hit:3"}, {}},
      {{0.5f, 0.5f, 0.5f}, {"hit:3", "hit:7", "end:0", "hit:3", "hit:7"}, {1}},
      {{0.4f, 2.2f}, {"hit:3", "hit:7", "end:0", "hit:3", "hit:7", "end:0", "hit:3", "hit:7"}, {1, 2}},
  };
  for (const Case& c : cases) {
    AnimationState st(d);
    Recorder r;
    r.Attach(st);
    ASSERT_TRUE(st.SetAnimation(0, "move", true));
    for (float f : c.frames) st.Update(f);
    EXPECT_EQ(r.events, c.events) << "frames " << c.frames.size();
    EXPECT_EQ(r.completes, c.completes) << "frames " << c.frames.size();
  }
  // A 20 s stall: every pass is counted, only the last few fire their keys.
  {
    AnimationState st(d);
    Recorder r;
    r.Attach(st);
    st.SetAnimation(0, "move", true);
    st.Update(0.4f);
    st.Update(20.0f);
    ASSERT_FALSE(r.completes.empty());
    EXPECT_EQ(r.completes.back(), 20);
    EXPECT_LE(r.events.size(), 40u);
    EXPECT_EQ(r.events.back(), "hit:3");  // pass 20 began at 20.0
  }
  // Played once: the end key and the completion come once, however long it keeps running.
  AnimationState once(d);
  Recorder r;
  r.Attach(once);
  once.SetAnimation(0, "move", false);
  for (int i = 0; i < 10; ++i) once.Update(0.3f);
  EXPECT_EQ(r.events, (std::vector<std::string>{"hit:3", "hit:7", "end:0"}));
  EXPECT_EQ(r.completes, (std::vector<int>{1}));
  EXPECT_EQ(once.currentAnimation(), "move");
}

// A loop left running for days keeps its pace: at 200,000 s in, a float clock of the loop could add
// a 0.02 s frame only as 0.0156 s: the key half a pass on came seven frames late and the pass
// never ended.
TEST(AnimationStateTest, ALoopRunningForDaysKeepsItsPace) {
  auto d = Load(Rig("\"linear\""));
  ASSERT_TRUE(d);
  AnimationState st(d);
  Recorder r;
  r.Attach(st);
  ASSERT_TRUE(st.SetAnimation(0, "move", true));
  st.Update(200000.0);  // a pass begins at 200,000 s
  r.events.clear();
  int halfway = -1, complete = -1;
  for (int frame = 1; frame <= 50; ++frame) {
    const size_t before = r.events.size(), completes = r.completes.size();
    st.Update(0.02);
    for (size_t i = before; i < r.events.size(); ++i) {
      if (r.events[i] == "hit:7" && halfway < 0) halfway = frame;
    }
    if (r.completes.size() > completes && complete < 0) complete = frame;
  }
  EXPECT_EQ(halfway, 25);   // the key at 0.5 s of the pass
  EXPECT_EQ(complete, 50);  // the pass ends at 1 s
}

TEST(AnimationStateTest, CrossFadeWeightsOverTheMixTime) {
  auto d = Load(Rig("\"linear\""));
  ASSERT_TRUE(d);
  AnimationState st(d);
  st.SetMix("spin", "move", 0.4f);
  Skeleton sk(d);
  st.SetAnimation(0, "spin", true);
  st.Update(1.0f);  // root at 90 degrees, scale 2
  st.SetAnimation(0, "move", true);
  EXPECT_EQ(st.currentAnimation(), "move");
  st.Apply(sk);
  EXPECT_FLOAT_EQ(st.mixWeight(), 0);
  EXPECT_NEAR(sk.bones()[0].rotation, 90, 1e-3f);  // all old pose at the switch
  st.Update(0.1f);
  st.Apply(sk);
  EXPECT_NEAR(st.mixWeight(), 0.25f, 1e-5f);
  // The old one kept playing (1.1 s: 99 degrees) and fades toward the new one's setup angle 0.
  EXPECT_NEAR(sk.bones()[0].rotation, 99 * 0.75f, 1e-2f);
  EXPECT_NEAR(sk.bones()[0].scaleX, 2 + (1 - 2) * 0.25f, 1e-4f);
  EXPECT_NEAR(sk.bones()[1].x, 100 + 10 * 0.25f, 1e-3f);  // the new one is 0.1 s in: +10
  st.Update(0.3f);
  st.Apply(sk);
  EXPECT_FLOAT_EQ(st.mixWeight(), 1);
  EXPECT_NEAR(sk.bones()[0].rotation, 0, 1e-4f);
  EXPECT_NEAR(sk.bones()[1].x, 140, 1e-3f);
  // No mix set: the switch is immediate.
  st.SetAnimation(0, "spin", false);
  st.Apply(sk);
  EXPECT_FLOAT_EQ(st.mixWeight(), 1);
  EXPECT_NEAR(sk.bones()[1].x, 100, 1e-4f);
}

TEST(AnimationStateTest, QueuedAnimationsTimeScaleAndUnknownNames) {
  auto d = Load(Rig("\"linear\""));
  ASSERT_TRUE(d);
  AnimationState st(d);
  EXPECT_FALSE(st.SetAnimation(0, "nope", true));
  EXPECT_EQ(st.currentAnimation(), "");
  st.SetAnimation(0, "move", false);
  st.AddAnimation(0, "spin", true, 0.5f);
  st.timeScale = 2;
  st.Update(0.5f);  // 1 s in: "move" is over, the queued one waits its half second more
  EXPECT_EQ(st.currentAnimation(), "move");
  st.Update(0.5f);  // 2 s in: "spin" started 0.5 s ago
  EXPECT_EQ(st.currentAnimation(), "spin");
  EXPECT_NEAR(st.trackTime(), 0.5f, 1e-5f);
  EXPECT_TRUE(st.isLooping());
  // Queued behind a loop three passes in: it waits for the end of the fourth pass.
  st.timeScale = 1;
  st.Update(5.4f);  // 5.9 s into "spin" (2 s a pass)
  ASSERT_EQ(st.currentAnimation(), "spin");
  st.AddAnimation(0, "move", true);
  st.Update(0.05f);
  EXPECT_EQ(st.currentAnimation(), "spin");
  st.Update(0.1f);  // 6.05 s: the pass ended at 6
  EXPECT_EQ(st.currentAnimation(), "move");
  EXPECT_NEAR(st.trackTime(), 0.05f, 1e-4f);
  // A callback that restarts the track is safe.
  st.SetAnimation(0, "spin", true);
  st.onComplete = [&st](int, const std::string& name, int) {
    if (name == "spin") st.SetAnimation(0, "move", false);
  };
  st.Update(2.0f);
  EXPECT_EQ(st.currentAnimation(), "move");
}

TEST(SkeletonJsonTest, BadFilesAreRefusedNamingTheItem) {
  struct Case {
    std::string text;
    std::string mentions;
  };
  const std::string bones = R"("bones": [{"name": "root"}])";
  const Case cases[] = {
      {"{not json", "not JSON"},
      {R"({"bones": [{"name": "root"}]})", "version"},
      {R"({"version": 9, "bones": [{"name": "root"}]})", "version"},
      {R"({"version": 1, "bones": [{"name": "root"}, {"name": "b", "parent": "ghost"}]})", "bone \"b\""},
      {R"({"version": 1, )" + bones + R"(, "attachments": [{"name": "x", "sprite": "A/none"}]})", "A/none"},
      {R"({"version": 1, )" + bones + R"(, "slots": [{"name": "s", "bone": "arm"}]})", "slot \"s\""},
      {R"({"version": 1, )" + bones +
           R"(, "animations": [{"name": "a", "bones": {"root": {"rotate": [{"time": 0.5, "angle": 0}, {"time": 0.2, "angle": 1}]}}}]})",
       "animation \"a\" bone \"root\" rotate key 1"},
      {R"({"version": 1, )" + bones +
           R"(, "animations": [{"name": "a", "bones": {"root": {"rotate": [{"time": 0, "angle": 0, "curve": "bouncy"}]}}}]})",
       "unknown curve type \"bouncy\""},
      {R"({"version": 1, )" + bones + R"(, "animations": [{"name": "a", "bones": {"leg": {}}}]})", "bone \"leg\""},
      {R"({"version": 1, )" + bones +
           R"(, "animations": [{"name": "a", "events": [{"time": 0, "name": "boom"}]}]})",
       "boom"},
      {R"({"version": 1, )" + bones +
           R"(, "animations": [{"name": "a", "bones": {"root": {"rotate": [{"time": 0, "angle": "big"}]}}}]})",
       "animation \"a\" bone \"root\" rotate key 0"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto d = SkeletonJson::Parse(c.text, "Spine/bad.json", HasSprite, &error);
    EXPECT_FALSE(d) << c.text;
    EXPECT_NE(error.find("Spine/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "wanted \"" << c.mentions << "\" in: " << error;
  }
}

class SkeletonGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Screen::SetSize(540, 960);
  }
  void TearDown() override { World::Reset(); }
  SkeletonGraphic* Make() {
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<Canvas>();
    RectTransform* rt = UIGalleryKit::Box(go->transform(), "Skeleton", {0, 0}, {200, 200});
    return rt->gameObject()->AddComponent<SkeletonGraphic>();
  }
};

TEST_F(SkeletonGraphicTest, MeshFollowsThePoseAndRefusedFilesDrawNothing) {
  SkeletonGraphic* g = Make();
  g->SetSkeletonData(Load(Rig("\"linear\"")));
  ASSERT_TRUE(g->valid());
  ASSERT_TRUE(g->SetAnimation(0, "move", true));
  std::vector<std::string> seen;
  g->SetEventCallback([&](const SkeletonEvent& e) { seen.push_back(e.name); });
  g->Advance(0.25f);
  // Two slots, two quads; the arm's quad is 20 wide, centred 125 right of the rect's centre.
  const std::vector<UIVertex>& mesh = g->GetMesh(1);
  ASSERT_EQ(mesh.size(), 12u);
  EXPECT_NEAR(mesh[0].position.x, 125 - 10, 1e-3f);
  EXPECT_EQ(seen, std::vector<std::string>{"hit"});
  g->Advance(0.6f);  // 0.85 s: the second slot shows nothing
  EXPECT_EQ(g->GetMesh(1).size(), 6u);

  // A file that is not there leaves an empty graphic that takes every call.
  EXPECT_FALSE(g->Load("Spine/no_such_skeleton"));
  EXPECT_FALSE(g->valid());
  EXPECT_NE(g->loadError().find("Spine/no_such_skeleton"), std::string::npos);
  EXPECT_FALSE(g->SetAnimation(0, "move", true));
  g->Advance(0.1f);
  EXPECT_TRUE(g->GetMesh(1).empty());
  EXPECT_EQ(g->currentAnimation(), "");
}

}  // namespace
}  // namespace fr
