/*
 * Builds a HUD panel and a brake panel in code, gives them a known profile and stage row, and
 * steps the world frame by frame so tests can drive them. SetUp resets the shared world, input and
 * screen, prepares the game data, then fills the stage that the panels read through
 * GlobalStaticData and makes the canvas they hang under. MakeHud and MakeBrake wire the children
 * into the panel's fields first, then call OnEnter and run one frame, so a test receives a panel
 * that has already started. A test changes the profile or stage_ before making the panel when the
 * change must count at entry.
 */
#pragma once
// A world with a canvas, the game data the HUD reads (a fresh profile, one stage) and the two
// in-stage panels built in code, with the objects their templates give them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CalendarDay.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGalleryKit.h"
#include "screens/UIBrakePanel.h"
#include "screens/UIGamePanel.h"
#include "support/GameSetup.h"
#include "support/TempDir.h"
#include "ui/UIAnimJet.h"

namespace fr::test {

class HudPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Input::Reset();
    Screen::SetSize(540, 960);
    SetUpGame(dir_);
    // Past the driving lessons (the intro slide and the pause button work) and past the day of
    // registration (normal stages have a clock).
    PlayerPersistentData::Instance().SetGuideStep(100);
    PlayerPersistentData::Instance().SetRegistDate("1/1/2020");
    // The fixture and the global hold the same row, so a test can edit it through stage_ after
    // SetUp and the panels see the change.
    stage_ = std::make_shared<ConfigStage>();
    stage_->id = "4";
    stage_->type = "1";
    stage_->time = "60";
    stage_->expend = "2";
    stage_->guest_num = "2";
    stage_->guest1_goal_pic = "dest_cafe";
    stage_->guest1_goal_name = "Cafe";
    GlobalStaticData::curStageConfig = stage_;
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    // World and time scale are shared by the whole process, so both are put back before the next
    // test; the objects go before the game data they read.
    World::Reset();
    Time::SetTimeScale(1.0f);
    TearDownGame();
  }

  // Makes a 100 x 100 rect centred in the parent and puts a T on it; the name matters where code
  // looks children up by name.
  template <class T>
  T* Add(Transform* parent, const char* name) {
    RectTransform* rt = UIGalleryKit::Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    return rt->gameObject()->AddComponent<T>();
  }
  GameObject* Group(Transform* parent, const char* name) {
    return UIGalleryKit::Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100})->gameObject();
  }

  // The HUD with every object of its template; entered as the panel stack enters it.
  UIGamePanel* MakeHud() {
    GameObject* root = Group(canvas_->transform(), "UIGamePanel");
    root->AddComponent<CanvasGroup>();
    UIGamePanel* p = root->AddComponent<UIGamePanel>();
    Transform* t = root->transform();
    p->speedText = Add<Text>(t, "Speed");
    p->boostImage = Add<Image>(t, "Nitro");
    p->boostImage->SetType(Image::Type::Filled);
    GameObject* jet = Group(t, "Jet");
    p->anim_jet = jet->AddComponent<UIAnimJet>();
    Group(jet->transform(), "Flame")->AddComponent<CanvasGroup>()->SetAlpha(0);
    p->coinText = Add<Text>(t, "Coins");
    p->stageInfoObj = Group(t, "StageInfo");
    // Parked 640 to the left, more than the 540 wide screen, so the slide to stageInfoShownX = 20
    // has a visible distance to cover.
    p->stageInfoObj->GetComponent<RectTransform>()->anchoredPosition = {-640, 0};
    p->stageInfoShownX = 20;
    p->stageNameText = Add<Text>(p->stageInfoObj->transform(), "Name");
    p->stageDiscriptionText = Add<Text>(p->stageInfoObj->transform(), "Route");
    // The order fixes the index: Guest0 becomes element 0 of guest_numImage.
    for (const char* g : {"Guest0", "Guest1", "Guest2"}) p->guest_numImage.emplace_back(Add<Image>(p->stageInfoObj->transform(), g));
    p->targetImg = Add<Image>(p->stageInfoObj->transform(), "Target");
    p->goComb = Group(t, "Combo");
    for (const char* k : {"ct", "cp", "cc", "cs"}) Group(p->goComb->transform(), k)->SetActive(false);
    p->textCombNum = Add<Text>(p->goComb->transform(), "Count");
    p->imgCombPro = Add<Image>(p->goComb->transform(), "Bar");
    p->goGoldGetInfo = Group(t, "GoldGet");
    p->textGoldGetNum = Add<Text>(p->goGoldGetInfo->transform(), "Value");
    p->textTime = Add<Text>(t, "Time");
    p->imgInfinate = Add<Image>(t, "Infinity");
    p->play_mid = Group(t, "play_mid");
    GameObject* distance = Group(p->play_mid->transform(), "Distance");
    p->textDisGreen = Add<Text>(distance->transform(), "Green");
    p->textDisRed = Add<Text>(distance->transform(), "Red");
    p->goImg = Add<Image>(t, "Go");
    p->btnBoostBg = Add<Button>(t, "BtnBoost");
    // Every field has to be wired before this call, since the panel may use them as it enters.
    p->OnEnter();
    Frames(1);  // its Start
    return p;
  }

  UIBrakePanel* MakeBrake() {
    GameObject* root = Group(canvas_->transform(), "UIBrakePanel");
    root->AddComponent<CanvasGroup>();
    UIBrakePanel* p = root->AddComponent<UIBrakePanel>();
    p->brakeBtn = Add<Button>(root->transform(), "BtnBrake");
    p->needle = Group(root->transform(), "Needle")->transform();
    p->OnEnter();
    Frames(1);
    return p;
  }

  // Frames of `dt` real seconds.
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) {
      // Input opens its frame before the world steps, so the components updated in that step read
      // this frame's input.
      Input::BeginFrame();
      World::Get().Step(dt);
    }
  }
  // Reads only the object's own flag: a child left active under a hidden parent still counts as
  // shown. Null counts as hidden.
  static bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const GameObject* g) { return g && g->activeSelf(); }

  TempDir dir_;
  std::shared_ptr<ConfigStage> stage_;
  GameObject* canvas_ = nullptr;
};

}  // namespace fr::test
