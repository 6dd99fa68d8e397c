// The pause menu, the settings card and the alert box on small templates whose buttons are
// bound in the template, as the shipped ones are: the pause and its lifting, the sound switch
// and the volumes (heard at once, kept in the profile's store), the back key over both, and the
// alert's text, action and slide.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/AndroidEventListener.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/AlertPanel.h"
#include "screens/ScreensFixture.h"
#include "screens/UIPausePanel.h"
#include "screens/UISetPanel.h"
#include "world/Utils.h"

namespace fr::test {
namespace {

// A button whose tap sends `method` to the panel at the template's root.
std::string Btn(const std::string& name, const std::string& root, const std::string& method) {
  // The target is a bare object name, the template's root, while the panels' own references start
  // with "./" and are paths from the object that holds them. The root argument must therefore
  // equal the root's "name" exactly.
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
    {"type": "Button", "onClick": [{"target": {"ref": ")" + root + R"("}, "method": ")" + method + R"("}]}]})";
}
// Has no Button: it is only the mark whose active flag tells whether the sound is off.
std::string Off() { return R"({"name": "Off", "components": [{"type": "RectTransform"}, {"type": "Image"}]})"; }

std::string PauseTemplate() {
  // Everything sits under Card, so the tests tap "Card/Resume" and the like, and imgSoundOff
  // refers to "./Card/Off".
  return R"({"name": "Pause", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "UIPausePanel", "imgSoundOff": {"ref": "./Card/Off"}}],
   "children": [{"name": "Card", "components": [{"type": "RectTransform"}], "children": [)" +
         Btn("Resume", "Pause", "BtnBackClick") + "," + Btn("Restart", "Pause", "BtnRestartClick") + "," +
         Btn("Exit", "Pause", "BtnExitClick") + "," + Btn("Sound", "Pause", "BtnSoundClick") + "," +
         Btn("Settings", "Pause", "BtnSetClick") + "," + Off() + "]}]}";
}

std::string SliderNode(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Slider"}]})";
}
std::string Label(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
}

std::string SetTemplate() {
  // Unlike the pause menu there is no Card here: the controls are direct children of the root, so
  // their paths are plain names such as "Close". Only one step button per volume is present, up
  // for music and down for effects, which is enough to test both directions.
  return R"({"name": "Set", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "UISetPanel", "imgSoundOff": {"ref": "./Off"}, "musicSlider": {"ref": "./Music"},
     "effectSlider": {"ref": "./Effect"}, "musicValueText": {"ref": "./MusicValue"},
     "effectValueText": {"ref": "./EffectValue"}}],
   "children": [)" +
         Btn("Close", "Set", "BtnBackClick") + "," + Btn("Sound", "Set", "BtnSoundClick") + "," +
         Btn("MusicUp", "Set", "BtnMusicUp") + "," + Btn("EffectDown", "Set", "BtnEffectDown") + "," + Off() + "," +
         SliderNode("Music") + "," + SliderNode("Effect") + "," + Label("MusicValue") + "," + Label("EffectValue") + "]}";
}

std::string AlertTemplate() {
  // Both buttons are bound to ClosePanel alone; the action given to ShowAlert has to be attached
  // by the panel at run time. The box is parked at x 1200, y 40, the place the slide starts from
  // and must return to, and its icon starts as UI/icon_clock, the picture for messages without one
  // of their own.
  return R"({"name": "Alert", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "AlertPanel", "alertText": {"ref": "./Box/Text"}, "confirmButton": {"ref": "./Box/Confirm"},
     "icon": {"ref": "./Box/Icon"},
     "cancelButton": {"ref": "./Box/Cancel"}, "parentPanel": {"ref": "./Box"}}],
   "children": [{"name": "Box", "position": [1200, 40, 0], "components": [{"type": "RectTransform",
     "anchoredPosition": [1200, 40]}, {"type": "Image"}], "children": [)" +
         Label("Text") + "," + R"({"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "UI/icon_clock"}]},)" +
         Btn("Confirm", "Alert", "ClosePanel") + "," + Btn("Cancel", "Alert", "ClosePanel") +
         "]}]}";
}

// Puts the three panels under test into the panel list, with two plain panels to lie beneath them,
// and gives short ways to push, tap and look at the top of the stack.
class StagePanelsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Must follow the base SetUp, which points Resources at the temporary folder these templates
    // are written to.
    Templates({{"GAME_PANEL", Plain("Hud")}, {"STAGESELECT_PANEL", Plain("Stages")},
               {"GAME_PAUSE_PANEL", PauseTemplate()}, {"SET_PANEL", SetTemplate()}, {"ALERT_PANEL", AlertTemplate()}});
    // The sound manager outlives a test, so the volumes are set to the even mix both here and in
    // TearDown.
    SoundManager::Get().SetVolumes(0.5f, 0.5f);
  }
  void TearDown() override {
    SoundManager::Get().SetVolumes(0.5f, 0.5f);
    ScreensTest::TearDown();
  }
  // Pushes both panels and returns the upper one, or null when the panel on top is not a P, for
  // example because its template did not load.
  template <class P>
  P* Push(UIPanelType under, UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    ui->PushPanel(under);
    ui->PushPanel(type);
    return dynamic_cast<P*>(ui->GetCurrentPanel());
  }
  // Presses the button directly, without a touch position, so neither layout nor covering panels
  // matter. A failed ASSERT here leaves only Tap, not the test that called it.
  static void Tap(BasePanel* panel, const std::string& path) {
    Transform* t = panel->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    t->gameObject()->GetComponent<Button>()->Press();
  }
  static bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }
  // An empty stack reads as HOME_PANEL. No test here pushes that type, so it cannot be mistaken
  // for an expected panel.
  static UIPanelType Top() {
    BasePanel* p = UIManager::GetInstance()->GetCurrentPanel();
    return p ? p->panelType : UIPanelType::HOME_PANEL;
  }
};

TEST_F(StagePanelsTest, PauseStopsTheGameAndResumeStartsItAgainWithTheNormalPhysicsStep) {
  // Paused in the arrival's slow motion (time scale 0.2, its slow physics step).
  Time::SetTimeScale(0.2f);
  // 0.004 is the normal step of 0.02 times the scale of 0.2.
  Time::SetFixedDeltaTime(0.004f);
  auto* pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Tap(pause, "Card/Resume");
  EXPECT_EQ(Top(), UIPanelType::GAME_PANEL);
  EXPECT_FALSE(GlobalStaticData::isPause);
  // Resume does not restore the 0.2 found at the pause; it goes to normal speed, and the physics
  // step has to go back with it.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(StagePanelsTest, SettingsOpenedFromThePauseMenuLeaveTheGamePausedUntilResume) {
  auto* pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  Tap(pause, "Card/Settings");
  ASSERT_EQ(Top(), UIPanelType::SET_PANEL);
  auto* set = dynamic_cast<UISetPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  Tap(set, "Sound");  // off, from the card
  Tap(set, "Close");
  EXPECT_EQ(Top(), UIPanelType::GAME_PAUSE_PANEL);
  // Closing the card uncovers a menu that still holds the pause, so the card must not lift it as
  // it does over other panels.
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(Shown(pause->imgSoundOff.get()));  // the menu shows what the card switched
  Tap(pause, "Card/Resume");
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(StagePanelsTest, RestartReplaysTheStageEvenWithoutFuelAndExitGoesToTheMenus) {
  PlayerPersistentData::Instance().SetPower(0);
  auto* pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  Tap(pause, "Card/Restart");
  // The exit is tapped before any frame has run, while the restart's scene load is still waiting;
  // the first choice has to win.
  Tap(pause, "Card/Exit");  // too late: the restart is already on its way
  // curSceneName holds the destination, the stage's map, while the scene actually loaded first is
  // Splash, as the hook records below.
  EXPECT_EQ(GlobalStaticData::curSceneName, "city_harbor");
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The load happens after the frame that asked for it, so one frame is needed before the hook has
  // anything to record.
  Frames(1);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Splash"}));

  // The scene load took the old canvas and panels with it, so a new canvas is needed before
  // pushing again.
  canvas_ = GameObject::Create("Canvas");
  pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  Tap(pause, "Card/Exit");
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(StagePanelsTest, RestartOfTheCrushStageWaitsOutItsCooldownAndThenStartsItAgain) {
  // Works on a copy, so the row made by the base SetUp stays as it was.
  auto crush = std::make_shared<ConfigStage>(*GlobalStaticData::curStageConfig);
  crush->id = "10001";
  crush->map = "crush_ring";
  crush->type = "3";
  GlobalStaticData::curStageConfig = crush;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // One reading serves all the sums below. The time left is 7200 + 300 + 9 = 7509 s, so the start
  // lies 10800 - 7509 = 3291 s back, which is 54 min 51 s.
  const int64_t now = Utils::GetTimeStamp(true);
  // The run under way started 54 min 51 s ago: 2 h 5 min 9 s of the 3 h cooldown are left.
  profile.SetLastCryshTime(now - (10800 - (2 * 3600 + 5 * 60 + 9)));
  auto* pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  Tap(pause, "Card/Restart");
  ASSERT_EQ(alerts_.size(), 1u);
  // The stage list's alert, give or take the second the test may take.
  EXPECT_TRUE(alerts_.back() == "2:5:9  left until the next opening." || alerts_.back() == "2:5:8  left until the next opening.")
      << alerts_.back();
  // A refused restart must leave no destination behind, or a later load could go there.
  EXPECT_EQ(GlobalStaticData::curSceneName, "");
  EXPECT_TRUE(GlobalStaticData::isPause) << "the game stays paused under the alert";
  Frames(1);
  EXPECT_TRUE(scenes_.empty());

  // Once the 3 hours are over, the restart is a new crush start.
  profile.SetLastCryshTime(now - 10800);
  // At least 10800 s have now passed, so reaching the limit exactly already counts as over. The
  // same menu is tapped again, which shows that the refusal did not use up its one choice.
  Tap(pause, "Card/Restart");
  EXPECT_EQ(GlobalStaticData::curSceneName, "crush_ring");
  // Compared with "at least", because the clock may tick between the reading of now and the tap.
  EXPECT_GE(profile.LastCryshTime(), now);
  // Relaunch destroys the profile object and reads a new one, so the profile reference must not be
  // used from here on.
  EXPECT_GE(Relaunch().LastCryshTime(), now) << "the new start is saved";
  Frames(1);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Splash"}));
}

TEST_F(StagePanelsTest, TheSoundSwitchTurnsBothVolumesOffAndBackToTheTunedMix) {
  // In both calls the effects volume comes first and music second: effects 0.3, music 0.8. The
  // profile and the sound manager are set separately and have to agree before the panel opens.
  PlayerPersistentData::Instance().setAudio(0.3f, 0.8f);
  SoundManager::Get().SetVolumes(0.3f, 0.8f);
  auto* pause = Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  EXPECT_FALSE(Shown(pause->imgSoundOff.get()));
  Tap(pause, "Card/Sound");
  EXPECT_FALSE(SoundManager::Get().enabled());
  EXPECT_TRUE(Shown(pause->imgSoundOff.get()));
  EXPECT_EQ(Relaunch().Audio(), 0.0f);
  Tap(pause, "Card/Sound");
  EXPECT_TRUE(SoundManager::Get().enabled());
  EXPECT_FALSE(Shown(pause->imgSoundOff.get()));
  PlayerPersistentData& again = Relaunch();
  // The switch does not remember 0.3 and 0.8: switching on again gives both volumes 0.5, and that
  // is also what is stored.
  EXPECT_EQ(again.Audio(), 0.5f);
  EXPECT_EQ(again.Music(), 0.5f);
}

TEST_F(StagePanelsTest, SettingsVolumesAreHeardAtOnceAndKeptInTheStore) {
  auto* set = Push<UISetPanel>(UIPanelType::STAGESELECT_PANEL, UIPanelType::SET_PANEL);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_EQ(set->musicValueText->text(), "50%");
  SoundManager& sound = SoundManager::Get();
  sound.SetVolume(3, 0.5f);  // a channel at the default volume
  // Each tap moves a volume by a tenth: music 0.5 to 0.6, effects 0.5 to 0.4 to 0.3.
  Tap(set, "MusicUp");
  Tap(set, "EffectDown");
  Tap(set, "EffectDown");
  EXPECT_FLOAT_EQ(sound.musicVolume(), 0.6f);
  EXPECT_FLOAT_EQ(sound.effectVolume(), 0.3f);
  EXPECT_FLOAT_EQ(sound.Channel(3)->volume, 0.3f);  // 0.5 x 0.3 / 0.5
  EXPECT_EQ(set->musicValueText->text(), "60%");
  EXPECT_EQ(set->effectValueText->text(), "30%");
  EXPECT_FLOAT_EQ(set->musicSlider->value(), 0.6f);

  // A drag of the bar: heard at once, stored when the card is left.
  set->musicSlider->SetValue(0.85f);
  EXPECT_FLOAT_EQ(sound.musicVolume(), 0.85f);
  EXPECT_EQ(set->musicValueText->text(), "85%");
  // A scale other than 1 is chosen so that a card which wrongly reset the clock on closing would
  // be noticed.
  Time::SetTimeScale(0.5f);
  Tap(set, "Close");
  EXPECT_EQ(Top(), UIPanelType::STAGESELECT_PANEL);
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 0.5f);  // the menus' card leaves the clock alone

  // Read from the store through a new profile object, so values held only in memory would not
  // pass.
  PlayerPersistentData& next = Relaunch();
  EXPECT_FLOAT_EQ(next.Music(), 0.85f);
  EXPECT_FLOAT_EQ(next.Audio(), 0.3f);
}

TEST_F(StagePanelsTest, BothVolumesAtZeroSwitchTheSoundOff) {
  PlayerPersistentData::Instance().setAudio(0.1f, 0.0f);
  // With music already at 0, a single step down takes effects from 0.1 to 0 and so reaches the
  // point where both are silent.
  SoundManager::Get().SetVolumes(0.1f, 0.0f);
  auto* set = Push<UISetPanel>(UIPanelType::STAGESELECT_PANEL, UIPanelType::SET_PANEL);
  // One volume above zero is enough for the sound to count as on.
  EXPECT_FALSE(Shown(set->imgSoundOff.get()));
  Tap(set, "EffectDown");
  EXPECT_FALSE(SoundManager::Get().enabled());
  EXPECT_TRUE(Shown(set->imgSoundOff.get()));
  Tap(set, "Sound");  // on again: the tuned mix
  EXPECT_TRUE(SoundManager::Get().enabled());
  EXPECT_EQ(set->effectValueText->text(), "50%");
}

TEST_F(StagePanelsTest, TheBackKeyRunsThePauseAndSettingsBackHandlers) {
  auto* listener = GameObject::Create("Back")->AddComponent<AndroidEventListener>();
  Push<UIPausePanel>(UIPanelType::GAME_PANEL, UIPanelType::GAME_PAUSE_PANEL);
  listener->OnBackKey();
  EXPECT_EQ(Top(), UIPanelType::GAME_PANEL);
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The panel used up this press, so the listener's own count must not move.
  EXPECT_EQ(listener->mEscapeTimes, 0);

  UIManager::GetInstance()->PushPanel(UIPanelType::SET_PANEL);
  EXPECT_TRUE(GlobalStaticData::isPause);
  // Here the HUD lies beneath the card instead of the pause menu, so leaving the card does lift
  // the pause.
  listener->OnBackKey();
  EXPECT_EQ(Top(), UIPanelType::GAME_PANEL);
  EXPECT_FALSE(GlobalStaticData::isPause);
}

TEST_F(StagePanelsTest, TheAlertShowsItsTextRunsItsActionOnceAndCloses) {
  // Replaces the handler with which the base fixture only records messages, so ShowAlert now opens
  // the real panel.
  AlertPanel::Install();
  UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
  int confirmed = 0;
  GlobalStaticData::ShowAlert("Please choose a stage first.", [&] { ++confirmed; });
  auto* alert = dynamic_cast<AlertPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->alertText->text(), "Please choose a stage first.");
  Tap(alert, "Box/Confirm");
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(Top(), UIPanelType::STAGESELECT_PANEL);

  // The next alert has no action: its confirm only closes, and the old action is gone.
  GlobalStaticData::ShowAlert("Gold Is Not Enough！you can get it through stages or quests.");
  EXPECT_EQ(Top(), UIPanelType::ALERT_PANEL);
  // The pointer from the first alert is used again, so this relies on the panel object being kept
  // and reused after it closes.
  Tap(alert, "Box/Confirm");
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(Top(), UIPanelType::STAGESELECT_PANEL);

  GlobalStaticData::ShowAlert("Not enough fuel,5 minute Recovery 1 Point.");
  Tap(alert, "Box/Cancel");
  EXPECT_EQ(Top(), UIPanelType::STAGESELECT_PANEL);
}

TEST_F(StagePanelsTest, TheAlertsPictureFitsItsMessage) {
  // The pictures are found by name, so tiny sprites under the expected names are enough.
  auto tex = std::make_shared<Texture>(4, 4);
  for (const char* name : {"Icons/fuel", "Icons/coin", "UI/icon_clock"}) {
    SpriteRegistry::Add(std::make_shared<Sprite>(name, tex, Rect{0, 0, 4, 4}));
  }
  AlertPanel::Install();
  UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
  // Opens an alert, takes its picture while it is up, and closes it before returning, so each call
  // starts with the alert off the stack. The shared pointer keeps the sprite alive past the close.
  const auto shown = [&](const std::string& msg) {
    GlobalStaticData::ShowAlert(msg);
    auto* alert = dynamic_cast<AlertPanel*>(UIManager::GetInstance()->GetCurrentPanel());
    const std::shared_ptr<Sprite> s = alert && alert->icon ? alert->icon->sprite() : nullptr;
    if (alert) alert->ClosePanel();
    return s ? s->name() : std::string("(none)");
  };
  EXPECT_EQ(shown("2:5:9  left until the next opening."), "UI/icon_clock");  // the template's
  EXPECT_EQ(shown("Not enough fuel,5 minute Recovery 1 Point."), "Icons/fuel");
  EXPECT_EQ(shown("Gold Is Not Enough！you can get it through stages or quests."), "Icons/coin");
  // Coming right after the coin alert, this shows that a message without its own picture gets the
  // template's back, not the last one used.
  EXPECT_EQ(shown("Please choose a stage first."), "UI/icon_clock");
}

TEST_F(StagePanelsTest, TheAlertBoxSlidesInAndGoesBackToItsPlaceEvenWhenClosedMidway) {
  AlertPanel::Install();
  UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
  GlobalStaticData::ShowAlert("one");
  auto* alert = dynamic_cast<AlertPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  ASSERT_NE(alert, nullptr);
  Transform* box = alert->parentPanel->transform();
  EXPECT_FLOAT_EQ(box->localPosition().x, 1200.0f);
  // Three frames are 0.06 s, long enough to have started and too short to have arrived, so x lies
  // strictly between 1200 and 0.
  Frames(3);
  EXPECT_LT(box->localPosition().x, 1200.0f);
  EXPECT_GT(box->localPosition().x, 0.0f);
  alert->ClosePanel();
  // No frame runs between the close and this check: closing itself puts the box back. Otherwise
  // the next alert would start its slide from the middle.
  EXPECT_FLOAT_EQ(box->localPosition().x, 1200.0f);
  GlobalStaticData::ShowAlert("two");
  Frames(15);  // 0.3 s
  EXPECT_FLOAT_EQ(box->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(box->localPosition().y, 40.0f);
}

TEST_F(StagePanelsTest, AnAlertInASceneWithoutPanelsIsOnlyLogged) {
  AlertPanel::Install();
  // Also removes any UIManager object, so the last check proves that the alert did not create a
  // new one.
  World::Reset();  // no canvas
  GlobalStaticData::ShowAlert("nowhere to show this");
  EXPECT_EQ(GameObject::Find("UIManager"), nullptr);
}

TEST(UISetPanelText, VolumesShowAsWholePercent) {
  // Rounded to the nearest percent, 0.855 giving 86 rather than 85, and held to 0 to 100: 1.7
  // shows 100% and -0.2 shows 0%.
  const struct {
    float v;
    const char* text;
  } cases[] = {{0.0f, "0%"}, {0.5f, "50%"}, {0.855f, "86%"}, {1.0f, "100%"}, {1.7f, "100%"}, {-0.2f, "0%"}};
  for (const auto& c : cases) EXPECT_EQ(UISetPanel::PercentText(c.v), c.text) << c.v;
}

}  // namespace
}  // namespace fr::test
