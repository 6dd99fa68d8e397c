/*
 * Exercises six small components, each put on objects built in code: a sprite animation, a jet
 * that alternates with a shake, slanted text, a scrolling background, a button with a click sound
 * and a glowing material. Each test sets fields, advances time with Frames or calls a handler
 * directly, and reads the resulting state. A frame lasts 0.02 s unless a test passes another time,
 * so the frame counts translate into the durations being checked. Where a component does its setup
 * on starting, a frame has to run before the test relies on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animation.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIFixture.h"
#include "platform/ui/VertexHelper.h"
#include "ui/Glinting.h"
#include "ui/Italic.h"
#include "ui/UGUISpriteAnim.h"
#include "ui/UIAnimJet.h"
#include "ui/UIBgSroll.h"
#include "ui/UIButtonWithAudio.h"

using namespace fr;

namespace {

class WidgetsTest : public fr::testing::UIFixture {};

// The widths 10, 11 and 12 differ, so an image resized to its sprite shows which frame it holds.
std::vector<std::shared_ptr<Sprite>> Frames3() {
  std::vector<std::shared_ptr<Sprite>> out;
  for (int i = 0; i < 3; ++i) {
    out.push_back(std::make_shared<Sprite>("f" + std::to_string(i), nullptr, Rect{0, 0, 10.0f + i, 10}));
  }
  return out;
}

TEST_F(WidgetsTest, SpriteAnimationStepsAfterMoreThanAFrameTimeAndStopsOnItsEnds) {
  struct Case {
    bool forward, loop;
    int frames;           // frames of 0.05 s at FPS 10
    int expectFrame;
    bool stillPlaying;
  };
  // At 10 fps a frame needs more than 0.1 s: three 0.05 s frames per step, the excess dropped.
  const Case cases[] = {
      {true, false, 2, 0, true},  {true, false, 3, 1, true},   {true, false, 30, 2, false},
      {true, true, 9, 0, true},   {false, false, 3, 0, false}, {false, true, 3, 2, true},
  };
  for (const Case& c : cases) {
    // Every row starts from an empty world, so the canvas and the icon have to be made again and
    // no playing state leaks from one row to the next.
    World::Reset();
    MakeCanvas();
    Image* img = MakeImage(GameObject::Find("Canvas")->transform(), "icon", {0, 0}, {50, 50});
    auto* anim = img->gameObject()->AddComponent<UGUISpriteAnim>();
    anim->SpriteFrames = Frames3();
    anim->FPS = 10;
    anim->Loop = c.loop;
    Frames(1, 0.0f);  // Start sets the playing flag from AutoPlay
    if (c.forward) {
      anim->Play();
    } else {
      anim->PlayReverse();
    }
    // Thirty frames are far more than the two steps to the last sprite, so a run without loop has
    // stopped there. Nine frames are three steps, 0 to 1 to 2 and round to 0. Backwards from 0, a
    // run without loop ends at once and a looping one goes to 2.
    Frames(c.frames, 0.05f);
    EXPECT_EQ(anim->currentFrame(), c.expectFrame) << c.forward << c.loop << c.frames;
    EXPECT_EQ(anim->IsPlaying, c.stillPlaying) << c.forward << c.loop << c.frames;
    // With two frames no step has happened yet, so the image is checked only from three on.
    if (c.frames >= 3) {
      EXPECT_EQ(img->sprite(), anim->SpriteFrames[static_cast<size_t>(c.expectFrame)]);
      EXPECT_FLOAT_EQ(img->GetComponent<RectTransform>()->sizeDelta.x, 10.0f + c.expectFrame);  // native size
    }
  }
}

TEST_F(WidgetsTest, SpriteAnimationWithoutFramesDoesNothing) {
  MakeCanvas();
  Image* img = MakeImage(GameObject::Find("Canvas")->transform(), "icon", {0, 0}, {50, 50});
  auto* anim = img->gameObject()->AddComponent<UGUISpriteAnim>();
  // SpriteFrames stays empty, so neither playing, Stop nor Rewind may index into it.
  anim->AutoPlay = true;
  Frames(20, 0.1f);
  anim->Stop();
  anim->Rewind();
  Frames(5, 0.1f);
  EXPECT_EQ(anim->currentFrame(), 0);
  EXPECT_EQ(img->sprite(), nullptr);
}

TEST_F(WidgetsTest, TheJetAndTheShakeTakeTurnsOnlyWhileTheJetIsOn) {
  GameObject* jetGo = GameObject::Create("Jet");
  GameObject* boost = GameObject::Create("Boost");
  auto* jet = jetGo->AddComponent<UIAnimJet>();
  jet->boost = boost->transform();
  Frames(1);
  EXPECT_FALSE(jet->jet());
  jet->StopAnim();  // not playing: nothing
  EXPECT_FALSE(jet->playing());
  jet->PlayAnim();
  // A second call while playing must leave the jet on.
  jet->PlayAnim();
  EXPECT_TRUE(jet->jet());
  jet->JetEnd();  // the clip's end: the shake runs, the jet waits
  EXPECT_FALSE(jet->jet());
  // Looked at mid-swing: the shake's ten swings a second pass through rest at each tenth.
  Frames(12);
  EXPECT_NE(boost->transform()->localRotation(), Quaternion::identity());
  // Sixty frames, 1.2 s in all, outlast the shake.
  Frames(48);
  EXPECT_TRUE(jet->jet());  // the shake ended and the jet plays again

  // Stopped while shaking: the shake is dropped and the jet stays off.
  jet->JetEnd();
  Frames(10);
  jet->StopAnim();
  // This is as long as the earlier shake and restart took, so a restart that was still pending
  // would show here.
  Frames(60);
  EXPECT_FALSE(jet->jet());
  EXPECT_FALSE(jet->playing());
  jet->JetEnd();  // a late clip event changes nothing either
  Frames(60);
  EXPECT_FALSE(jet->jet());
}

TEST_F(WidgetsTest, ItalicLeansEveryWholeQuadAboveItsBottomLine) {
  GameObject* go = GameObject::Create("Label");
  auto* italic = go->AddComponent<Italic>();
  italic->SetSlope(4);
  VertexHelper vh;
  // In the triangle stream a quad takes six vertices and the loose triangle three, 15 in all. Only
  // groups of six are slanted, so the last three stay where they are.
  vh.AddQuad({0, 0, 10, 20}, {0, 0, 1, 1}, Color::white());     // a glyph
  vh.AddQuad({20, 5, 10, 0}, {0, 0, 1, 1}, Color::white());     // flat: every y the same
  vh.AddTriangle({{40, 0}, {}, {}}, {{50, 0}, {}, {}}, {{45, 9}, {}, {}});  // a part quad at the end
  std::vector<UIVertex> before;
  // ModifyMesh changes the helper in place, so the untouched positions are copied first; the
  // stream order makes index i mean the same vertex in both.
  vh.GetUIVertexStream(before);
  italic->ModifyMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 15);
  for (int i = 0; i < 15; ++i) {
    const UIVertex a = before[static_cast<size_t>(i)];
    const UIVertex b = vh.GetUIVertex(i);
    // Only the glyph's top corners, at y = 20, move, by the full slope of 4. The flat quad starts
    // at y = 5, but no vertex of it is above its own bottom, so it stays.
    const bool lean = i < 6 && a.position.y > 0;
    EXPECT_FLOAT_EQ(b.position.x, a.position.x + (lean ? 4.0f : 0.0f)) << i;
    EXPECT_FLOAT_EQ(b.position.y, a.position.y) << i;
  }
}

TEST_F(WidgetsTest, TheBackgroundScrollsOneWidthEveryTwentySeconds) {
  MakeCanvas();
  GameObject* go = MakeRect(GameObject::Find("Canvas")->transform(), "Bg", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                            {0, 0})->gameObject();
  auto* raw = go->AddComponent<RawImage>();
  go->AddComponent<UIBgSroll>();
  Frames(50);  // 1 s; the first frame starts it and scrolls too
  // One width in 20 s is 0.05 a second, and the offset runs towards negative x.
  EXPECT_NEAR(raw->uvRect().x, -0.05f, 1e-4);
  EXPECT_FLOAT_EQ(raw->uvRect().y, 1);
  EXPECT_FLOAT_EQ(raw->uvRect().width, 1);
}

TEST_F(WidgetsTest, AButtonWithAudioPlaysItsClickOnThePressOnlyWithSoundOn) {
  MakeCanvas();
  Transform* canvas = GameObject::Find("Canvas")->transform();
  RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* img = MakeImage(panel->transform(), "Ok", {0, 0}, {300, 120});
  auto* button = img->gameObject()->AddComponent<UIButtonWithAudio>();
  button->clickClip = AudioClip::FromSamples("click", std::vector<int16_t>(441, 1000), 44100);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  int asked = 0;
  bool soundOn = true;
  // The gate is shared by all buttons and is asked at each click. It captures locals by reference,
  // so it has to be taken off again before this test returns.
  UIButtonWithAudio::SetSoundGate([&] {
    ++asked;
    return soundOn;
  });
  Frames(1);
  // The panel was made without a source, so this one comes from the button, which puts it on its
  // parent and not on itself.
  AudioSource* src = panel->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(button->audioSource(), src);
  EXPECT_FALSE(src->playOnAwake);
  EXPECT_FALSE(src->isPlaying());

  Tap({270, 480});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(asked, 1);
  // Switching the sound off silences only the clip: the listener still runs, and the gate is still
  // asked, which brings its count to 2.
  soundOn = false;
  Tap({270, 480});
  EXPECT_EQ(clicks, 2);
  Tap({10, 10});  // off the button: neither
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(asked, 2);
  UIButtonWithAudio::SetSoundGate(nullptr);
}

TEST_F(WidgetsTest, GlintingRisesOnceToItsTopBrightnessAndHolds) {
  GameObject* go = GameObject::Create("Lamp");
  // The renderer goes on before the component, and the material is expected right after the add,
  // with no frame in between.
  go->AddComponent<MeshRenderer>();
  auto* glint = go->AddComponent<Glinting>();
  ASSERT_NE(glint->material(), nullptr);
  EXPECT_TRUE(glint->material()->IsKeywordEnabled("_EMISSION"));
  const Color green = glint->material()->GetColor("_EmissionColor");
  EXPECT_FLOAT_EQ(green.g, 1);
  EXPECT_FLOAT_EQ(green.r, 0);

  glint->minBrightness = 0.2f;
  glint->maxBrightness = 0.6f;
  glint->rate = 2;
  glint->StartGlinting(Color{1, 0, 0, 1});
  Frames(25);  // 0.5 s = 1 / rate: about at the top
  EXPECT_NEAR(glint->brightness(), 0.6f, 0.02f);
  Frames(50);
  // The rise per frame is 0.4 * 2 * 0.02 = 0.016, so the value may pass 0.6 by less than one step
  // before it holds; hence the bound of 0.62.
  const float held = glint->brightness();
  EXPECT_GT(held, 0.6f);
  EXPECT_LT(held, 0.62f);
  // The emission colour is the chosen colour scaled by the brightness, so pure red carries the
  // brightness itself.
  EXPECT_NEAR(glint->material()->GetColor("_EmissionColor").r, held, 1e-4);
  glint->StopGlinting();
  EXPECT_FALSE(glint->material()->IsKeywordEnabled("_EMISSION"));
  // Stopping switches the keyword off but does not reset the brightness, and no frame moves it
  // afterwards.
  Frames(5);
  EXPECT_FLOAT_EQ(glint->brightness(), held);
}

TEST_F(WidgetsTest, GlintingSettingsAreBroughtBackInRange) {
  struct Case {
    float min, max, rate;
    float wantMin, wantMax, wantRate;
    const char* log;
  };
  // A minimum below 0 becomes 0 and a maximum above 1 becomes 1. When the minimum exceeds the
  // maximum, both go back to the full range 0 to 1, and a rate of 40 goes back to 1. A row with a
  // null log is in range and must pass unchanged.
  const Case cases[] = {
      {-1, 0.5f, 1, 0, 0.5f, 1, "最低亮度超出取值范围"},
      {0.1f, 3, 1, 0.1f, 1, 1, "最高亮度超出取值范围"},
      {0.7f, 0.3f, 1, 0, 1, 1, "必须低于最高亮度"},
      {0, 0.5f, 40, 0, 0.5f, 1, "闪烁频率超出取值范围"},
      {0.2f, 0.4f, 5, 0.2f, 0.4f, 5, nullptr},
  };
  GameObject* go = GameObject::Create("Lamp");
  go->AddComponent<MeshRenderer>();
  auto* glint = go->AddComponent<Glinting>();
  for (const Case& c : cases) {
    glint->minBrightness = c.min;
    glint->maxBrightness = c.max;
    glint->rate = c.rate;
    // The capture is made anew for each row, so a message from an earlier row cannot satisfy this
    // one or spoil the row that expects silence.
    LogCapture log;
    glint->OnValidate();
    EXPECT_FLOAT_EQ(glint->minBrightness, c.wantMin);
    EXPECT_FLOAT_EQ(glint->maxBrightness, c.wantMax);
    EXPECT_FLOAT_EQ(glint->rate, c.wantRate);
    if (c.log) {
      EXPECT_NE(log.text().find(c.log), std::string::npos) << c.log;
    } else {
      EXPECT_TRUE(log.text().empty());
    }
  }
}

}  // namespace
