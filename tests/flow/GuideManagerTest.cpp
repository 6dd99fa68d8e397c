#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "core/EncryptedPrefs.h"
#include "core/GameDataFixture.h"
#include "flow/GuideManager.h"
#include "flow/UIGuidePanel.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/skeletal/SkeletonJson.h"
#include "platform/ui/Button.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

using Step = Constant::GuideStep;
using Special = Constant::GuideStepSpecial;

// The overlay template cut down to what the lessons switch, with a finger whose file is broken.
constexpr const char* kOverlay = R"({
  "name": "GuidePanelTest",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "CanvasGroup"}, {"type": "UIGuidePanel"}],
  "children": [
    {"name": "btn", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "textPanel", "children": [{"name": "text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "guider", "components": [{"type": "RectTransform"}, {"type": "SkeletonGraphic"}]},
    {"name": "finger", "components": [{"type": "RectTransform"},
                                      {"type": "SkeletonGraphic", "skeletonDataPath": "Spine/finger"}]},
    {"name": "arrow", "components": [{"type": "RectTransform"}, {"type": "SkeletonGraphic"}]},
    {"name": "btn_speed", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}
  ]})";

class GuideManagerTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    Relaunch();  // a fresh profile, loaded as at start-up (only a loaded profile is saved)
    Resources::SetRoots({res_.path()});
    SkeletonJson::ClearCache();  // refused files are remembered (and logged) once per path
    res_.Write("Demo1_UIFramework/UIPanelType.json", R"({"infoList": []})");
    res_.Write("Demo1_UIFramework/GuidePanelTest.json", kOverlay);
    res_.Write("Spine/finger.json", R"({"version": 1, "name": "finger", "bones": [{"name": "root"}],)");
    GlobalStaticData::SetAnalyticsHandler([this](const std::string& name, const std::map<std::string, std::string>& d) {
      events_.push_back(name + " " + d.begin()->first + "=" + d.begin()->second);
    });
    logSink_ = Log::AddSink([this](LogLevel, const std::string& line) { log_ += line + "\n"; });
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<RectTransform>();
    canvas_->AddComponent<Canvas>();
    Frames(1);
  }
  void TearDown() override {
    Log::RemoveSink(logSink_);
    World::Reset();
    Resources::SetRoots({});
    GameDataTest::TearDown();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      World::Get().Step(0.02f);
    }
  }
  static GuideManager* G() { return GuideManager::Instance(); }
  static UIGuidePanel* Overlay() { return G()->Overlay(); }
  static int32_t Saved() { return EncryptedPrefs::GetInt("guide", -1); }
  static void SetStep(int32_t s) { PlayerPersistentData::Instance().SetGuideStep(s); }
  // A press on the overlay's screen-wide button, as a tap would give it.
  static void PressMask() {
    ASSERT_NE(Overlay(), nullptr);
    Overlay()->btn->Press();
    Frames(1);
  }

  test::TempDir res_;
  GameObject* canvas_ = nullptr;
  std::vector<std::string> events_;
  std::string log_;
  int logSink_ = 0;
};

TEST_F(GuideManagerTest, DrivingLessonsShowInTurnAndAdvanceOnlyOnTheirOwnMove) {
  // Step 0 speaks and ends with a press; the game is paused meanwhile.
  G()->TriggerGuideStart(Step::guide_changeLine, nullptr, nullptr);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->Showing(), "speech");
  EXPECT_EQ(Overlay()->SpeechText(), "You can swipe left or right to change the line!");
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_TRUE(GlobalStaticData::isShowGuide);
  PressMask();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_FALSE(GlobalStaticData::isShowGuide);
  EXPECT_EQ(Saved(), 1);

  // A start for a step that is not the saved one shows nothing.
  G()->TriggerGuideStart(Step::guide_changeLine_2, nullptr, nullptr);
  EXPECT_EQ(Overlay(), nullptr);

  // Step 1 waits for a lane change to the left: the finger shows, the mask's button is off.
  G()->TriggerGuideStart(Step::guide_changeLine_1, nullptr, nullptr);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->Showing(), "finger zuo");
  EXPECT_FALSE(Overlay()->btn->gameObject()->activeSelf());
  G()->TriggerGuideOver(Step::guide_changeLine_2);  // a change to the right
  EXPECT_NE(Overlay(), nullptr);
  EXPECT_EQ(Saved(), 1);
  G()->TriggerGuideOver(Step::guide_changeLine_1);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(Saved(), 2);

  // Step 3 ends with a press, but a press is never how a move-taught step ends.
  G()->TriggerGuideStart(Step::guide_changeLine_2, nullptr, nullptr);
  G()->TriggerGuideOver(Step::guide_changeLine_2);
  G()->TriggerGuideStart(Step::guide_drift_1, nullptr, nullptr);
  EXPECT_EQ(Overlay()->SpeechText(), "Hold press the left or right side of the screen to turn a corner！");
  // The font has no full-width marks: the bubble shows their plain forms.
  EXPECT_EQ(Overlay()->text->text(), "Hold press the left or right side of the screen to turn a corner!");
  G()->TriggerGuideOver(Step::guide_drift_1);
  EXPECT_NE(Overlay(), nullptr) << "step 3 is not one a move ends";
  PressMask();
  G()->TriggerGuideStart(Step::guide_drift_2, nullptr, nullptr);
  EXPECT_EQ(Overlay()->Showing(), "finger changan");
  G()->TriggerGuideOver(Step::guide_drift_2);
  G()->TriggerGuideStart(Step::guide_nitrogen_1, nullptr, nullptr);
  PressMask();
  G()->TriggerGuideStart(Step::guide_nitrogen_2, nullptr, nullptr);
  EXPECT_EQ(Overlay()->Showing(), "finger dian");
  EXPECT_TRUE(Overlay()->btn_speed->gameObject()->activeSelf()) << "the nitro lesson has its own button";
  G()->TriggerGuideOver(Step::guide_nitrogen_2);
  EXPECT_EQ(Saved(), 7);

  std::vector<std::string> want;
  for (int s = 1; s <= 7; ++s) want.push_back("guide_" + std::to_string(s) + " guide_" + std::to_string(s) + "=1");
  EXPECT_EQ(events_, want);
}

TEST_F(GuideManagerTest, SavedStepsOutsideTheTutorialReadAsTheNearestStep) {
  // What a launch resumes from, for what the store holds.
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {INT_MIN, 0}, {-1, 0}, {0, 0}, {3, 0}, {5, 0}, {6, 7}, {8, 7}, {9, 9}, {11, 9},
      {12, 13}, {16, 13}, {17, 18}, {19, 18}, {20, 20}, {21, 21}, {22, 21}, {INT_MAX, 21}};
  for (const auto& [stored, resumed] : cases) {
    EncryptedPrefs::SetInt("guide", stored);
    EncryptedPrefs::Save();
    EXPECT_EQ(Relaunch().GuideStep(), resumed) << "stored " << stored;
  }
  // Held in memory out of range, the guide reads the nearest step and never steps past the end.
  SetStep(-7);
  EXPECT_EQ(GuideManager::CurrentStep(), 0);
  G()->TriggerGuideStart(Step::guide_changeLine, nullptr, nullptr);
  EXPECT_EQ(Overlay()->SpeechText(), "You can swipe left or right to change the line!");
  PressMask();
  EXPECT_EQ(Saved(), 1);
  SetStep(500);
  EXPECT_EQ(GuideManager::CurrentStep(), 21);
  G()->TriggerGuideStart(Step::guide_crysh_1, nullptr, nullptr);
  EXPECT_EQ(Overlay(), nullptr);
  G()->NextGuide();
  EXPECT_EQ(Saved(), 21);
}

TEST_F(GuideManagerTest, ABrokenAnimationIsNamedAndTheLessonStillWorks) {
  SetStep(1);
  G()->TriggerGuideStart(Step::guide_changeLine_1, nullptr, nullptr);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_FALSE(Overlay()->finger->valid());
  EXPECT_NE(log_.find("skeleton refused: "), std::string::npos) << log_;
  EXPECT_NE(Overlay()->finger->loadError().find("Spine/finger.json"), std::string::npos) << Overlay()->finger->loadError();
  EXPECT_EQ(Overlay()->Showing(), "finger zuo");
  Frames(3);  // drawn and laid out without the skeleton
  G()->TriggerGuideOver(Step::guide_changeLine_1);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(Saved(), 2);
}

TEST_F(GuideManagerTest, TheUpgradeLessonCountsFourPressesOnTheCopyAndAdvancesOnTheFifth) {
  GameObject* up = GameObject::Create("btnUp", canvas_->transform());
  up->AddComponent<RectTransform>();
  int upgrades = 0;
  Button* orig = up->AddComponent<Button>();
  orig->onClick.AddListener([&] { ++upgrades; });
  SetStep(16);
  G()->TriggerGuideStart(Step::guide_upgrade_4, up, nullptr);
  ASSERT_NE(Overlay(), nullptr);
  ASSERT_NE(Overlay()->objClone.get(), nullptr);
  EXPECT_FALSE(Overlay()->btn->IsInteractable()) << "only the copy ends the step";
  Button* copy = Overlay()->objClone->GetComponent<Button>();
  for (int i = 1; i <= 4; ++i) {
    copy->Press();
    EXPECT_EQ(PlayerPersistentData::Instance().GuideStep(), 16) << "press " << i;
  }
  // A button that cannot act (out of coins) still lets the lesson go on, without acting.
  orig->SetInteractable(false);
  copy->Press();
  EXPECT_EQ(upgrades, 4);
  EXPECT_EQ(Saved(), 17);
  EXPECT_EQ(Overlay(), nullptr);
}

// The garage's own upgrade lesson lights the button and, as a second copy above it, the info
// card that holds it: a tap on the lit button must reach the button's copy through the card's.
TEST_F(GuideManagerTest, ATapOnTheLitButtonGoesThroughTheSecondCopyAboveIt) {
  Screen::SetSize(1080, 1920);
  GameObject* info = GameObject::Create("PanelCarInfo", canvas_->transform());
  auto* infoRt = info->AddComponent<RectTransform>();
  infoRt->sizeDelta = {800, 500};
  info->AddComponent<Image>();
  GameObject* up = GameObject::Create("BtnUp", info->transform());
  up->AddComponent<RectTransform>()->sizeDelta = {400, 120};
  up->AddComponent<Image>();
  int upgrades = 0;
  up->AddComponent<Button>()->onClick.AddListener([&] { ++upgrades; });
  SetStep(14);
  G()->TriggerGuideStart(Step::guide_upgrade_2, up, info);
  ASSERT_NE(Overlay(), nullptr);
  ASSERT_NE(Overlay()->objClone.get(), nullptr);
  Frames(1);
  const Rect b = Overlay()->objClone->GetComponent<RectTransform>()->screenBounds();
  ASSERT_GT(b.width, 0);
  const UIRaycastHit hit = UISystem::Raycast({b.x + b.width * 0.5f, b.y + b.height * 0.5f});
  ASSERT_NE(hit.graphic, nullptr);
  EXPECT_EQ(hit.graphic->gameObject(), Overlay()->objClone.get())
      << "the tap lands on " << hit.graphic->gameObject()->name() << " under " << hit.graphic->gameObject()->transform()->parent()->gameObject()->name();
}

TEST_F(GuideManagerTest, TheTurnBackLessonRunsItsTwoStepsAndEndsOnceForGood) {
  SetStep(21);
  GlobalStaticData::PauseGame(false);
  G()->TriggerGuideStartForSpecial(Special::guide_turnBack1);
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  EXPECT_EQ(p.GuideTurnBack(), 1);
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_EQ(Overlay()->SpeechText(),
            "If you see the distance numbers turn red, maybe we are in the wrong direction, let's turn around!");
  PressMask();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->Showing(), "finger xiahua");
  EXPECT_EQ(p.GuideTurnBack(), 2);
  EXPECT_TRUE(GlobalStaticData::isPause);
  G()->TriggerGuideOverForSpecial(Special::guide_turnBack2);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_EQ(p.GuideTurnBack(), 3);
  EXPECT_EQ(EncryptedPrefs::GetInt("guideTurnBack", 0), 3);
  EXPECT_EQ(events_, (std::vector<std::string>{"guide_special_1 guide_special_1=guide_special_1", "guide_21 guide_21=1"}));
  // Done: later turn-backs change nothing.
  G()->TriggerGuideOverForSpecial(Special::guide_turnBack2);
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(GuideManagerTest, ATurnBackWithoutTheLessonOnScreenLeavesOthersPauseAlone) {
  SetStep(21);
  GlobalStaticData::PauseGame(true);  // the pause panel's
  G()->TriggerGuideOverForSpecial(Special::guide_turnBack2);
  EXPECT_TRUE(GlobalStaticData::isPause);
  EXPECT_EQ(PlayerPersistentData::Instance().GuideTurnBack(), 3);
}

TEST_F(GuideManagerTest, ASecondStartReplacesTheOverlayAndATimedAdvanceFiresOnce) {
  G()->TriggerGuideStart(Step::guide_changeLine, nullptr, nullptr);
  GameObject* first = G()->mask.get();
  G()->TriggerGuideStart(Step::guide_changeLine, nullptr, nullptr);
  Frames(1);
  EXPECT_NE(G()->mask.get(), first);
  int masks = 0;
  for (Transform* c : canvas_->transform()->children()) masks += c->gameObject()->GetComponent<UIGuidePanel>() ? 1 : 0;
  EXPECT_EQ(masks, 1);
  Time::SetTimeScale(0);  // the lesson's clock is the real one
  Overlay()->DelayF(0.1f);
  Frames(3);
  EXPECT_EQ(Saved(), 0);
  Frames(4);
  EXPECT_EQ(Saved(), 1);
  Frames(10);
  EXPECT_EQ(Saved(), 1);
  Time::SetTimeScale(1);
}


// The menu: a top bar with its three tabs over the current panel, each element a button that
// counts its own presses.
class GuideMenuTest : public GuideManagerTest {
 protected:
  void SetUp() override {
    GuideManagerTest::SetUp();
    UIManager* ui = UIManager::GetInstance();
    BasePanel* top = MakePanel("UITopPanel", canvas_->transform());
    for (const char* tab : {"Btn1", "Btn2", "Btn3"}) Element(top, tab);
    ui->SetTopPanel(top);
    stage_ = MakePanel("UIStageSelectPanel", canvas_->transform());
    // Where the stage list's template has its main stage entry and its play button.
    Element(stage_, "Wheel/Place0/0", "stageMainItem");
    Element(stage_, "CardHolder/StageCard/PlayBtn", "PlayBtn");
    ui->AdoptPanel(UIPanelType::STAGESELECT_PANEL, stage_);
    alert_ = MakePanel("AlertPanel", canvas_->transform());
    ui->AdoptPanel(UIPanelType::ALERT_PANEL, alert_);
    ui->PushPanel(UIPanelType::STAGESELECT_PANEL);
    Frames(1);
  }
  static BasePanel* MakePanel(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>();
    return go->AddComponent<BasePanel>();
  }
  // A button at `path` below the panel (made as needed), counting presses as `label`.
  void Element(BasePanel* panel, const std::string& path, std::string label = {}) {
    Transform* parent = panel->transform();
    std::string rest = path;
    for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
      const std::string part = rest.substr(0, slash);
      Transform* t = parent->FindChild(part);
      if (!t) {
        GameObject* go = GameObject::Create(part, parent);
        go->AddComponent<RectTransform>();
        t = go->transform();
      }
      parent = t;
    }
    GameObject* go = GameObject::Create(rest, parent);
    go->AddComponent<RectTransform>();
    if (label.empty()) label = rest;
    // The entry's button is on a part of it, as on the stage list's entries.
    GameObject* face = label == "stageMainItem" ? GameObject::Create("Face", go->transform()) : go;
    if (face != go) face->AddComponent<RectTransform>();
    face->AddComponent<Button>()->onClick.AddListener([this, label] { presses_.push_back(label); });
  }
  // A press on the highlighted copy, as a tap on it would give.
  void PressCopy() {
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_NE(Overlay()->objClone.get(), nullptr);
    Overlay()->objClone->GetComponentInChildren<Button>()->Press();
    Frames(1);
  }
  std::string Highlighted() const {
    const UIGuidePanel* o = Overlay();
    return o && o->objClone ? o->objClone->name() : "";
  }

  BasePanel* stage_ = nullptr;
  BasePanel* alert_ = nullptr;
  std::vector<std::string> presses_;
};

TEST_F(GuideMenuTest, TheStageLessonsHighlightTheEntryThenThePlayButtonOverTheTopBar) {
  SetStep(7);
  GuideManager::ResumeInMenu();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(G()->mask->transform()->parent(), UIManager::GetInstance()->TopPanel()->transform());
  EXPECT_EQ(Overlay()->SpeechText(), "Nice work，now you can choose a stage to try the skills you just learned.");
  EXPECT_EQ(Highlighted(), "0(Clone)");
  EXPECT_TRUE(Overlay()->arrow->gameObject()->activeSelf());
  PressMask();
  EXPECT_EQ(Saved(), 0) << "with a copy to press, the mask does not end the step";
  PressCopy();
  // The entry's own action ran, then the lesson moved on to the play button at once.
  EXPECT_EQ(presses_, std::vector<std::string>{"stageMainItem"});
  EXPECT_EQ(Saved(), 8);
  EXPECT_EQ(Highlighted(), "PlayBtn(Clone)");
  EXPECT_EQ(Overlay()->Showing(), "mask");
  PressCopy();
  EXPECT_EQ(presses_, (std::vector<std::string>{"stageMainItem", "PlayBtn"}));
  EXPECT_EQ(Saved(), 9);
  EXPECT_EQ(Overlay(), nullptr) << "step 9 starts with the next menu";
}

// A copy shows what its original shows now, not what it showed when copied (the upgrade
// button's price goes up under the lesson's own presses).
TEST_F(GuideMenuTest, TheHighlightedCopyShowsItsOriginalsCurrentWords) {
  Transform* play = stage_->transform()->Find("CardHolder/StageCard/PlayBtn");
  ASSERT_NE(play, nullptr);
  GameObject* label = GameObject::Create("Price", play);
  label->AddComponent<RectTransform>();
  Text* price = label->AddComponent<Text>();
  price->SetText("400");
  SetStep(7);
  GuideManager::ResumeInMenu();
  PressCopy();
  ASSERT_EQ(Highlighted(), "PlayBtn(Clone)");
  const Text* copied = Overlay()->objClone->GetComponentInChildren<Text>(true);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), "400");
  price->SetText("800");
  Frames(1);
  EXPECT_EQ(copied->text(), "800");
}

TEST_F(GuideMenuTest, TheTabLessonsHighlightTheTopBarAndAFollowUpOnTheWrongPanelWaits) {
  SetStep(9);
  GuideManager::ResumeInMenu();
  EXPECT_EQ(Overlay()->SpeechText(), "Honey, your performance is so good, I must give you some rewards!");
  PressMask();
  EXPECT_EQ(Saved(), 10);
  EXPECT_EQ(Highlighted(), "Btn2(Clone)");
  PressCopy();
  EXPECT_EQ(presses_, std::vector<std::string>{"Btn2"});
  EXPECT_EQ(Saved(), 11);
  EXPECT_EQ(Overlay()->SpeechText().substr(0, 38), "You can click 'Collect' to receive a s");
  // The collect-all button belongs to the quest list, which is not on screen: step 12 does not
  // show (the lesson resumes from its restart point at the next menu start).
  PressMask();
  EXPECT_EQ(Saved(), 12);
  EXPECT_EQ(Overlay(), nullptr);

  // Step 17's stage tab, then step 18 while an alert is the current panel: nothing is read off
  // the alert as if it were the stage list.
  SetStep(17);
  G()->TriggerGuideStart(Step::guide_stage_3, GameObject::Find("Canvas/UITopPanel/Btn1"), nullptr);
  EXPECT_EQ(Highlighted(), "Btn1(Clone)");
  UIManager::GetInstance()->PushPanel(UIPanelType::ALERT_PANEL);
  PressCopy();
  EXPECT_EQ(Saved(), 18);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(GuideMenuTest, AHiddenElementLeavesTheScreenWideButtonToEndTheStep) {
  GameObject::Find("Canvas/UIStageSelectPanel/Wheel/Place0/0")->SetActive(false);
  SetStep(18);
  GuideManager::ResumeInMenu();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Highlighted(), "");
  EXPECT_TRUE(Overlay()->btn->IsInteractable());
  PressMask();
  EXPECT_EQ(Saved(), 19);
  EXPECT_EQ(Highlighted(), "PlayBtn(Clone)");
}

}  // namespace
}  // namespace fr
