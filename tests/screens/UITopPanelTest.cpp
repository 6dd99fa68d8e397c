#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "flow/DelegateManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UITopPanel.h"
#include "ui/UGUISpriteAnim.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

using DT = Constant::DelegateType;

// A top bar made in code with the parts the class reads, over a panel list of plain panels.
class UITopPanelTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    DelegateManager::Clear();
    for (const char* p : {"Stage", "Quest", "Car", "Set", "Alert"}) {
      res_.Write(std::string("Demo1_UIFramework/Panels/") + p + ".json",
                 std::string(R"({"name": ")") + p + R"(", "components": [{"type": "CanvasGroup"}, {"type": "BasePanel"}]})");
    }
    res_.Write("Demo1_UIFramework/UIPanelType.json", R"({"infoList": [
      {"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Stage"},
      {"panelTypeString": "QUEST_PANEL", "path": "Panels/Quest"},
      {"panelTypeString": "CAR_SELECT_PANEL", "path": "Panels/Car"},
      {"panelTypeString": "SET_PANEL", "path": "Panels/Set"},
      {"panelTypeString": "ALERT_PANEL", "path": "Panels/Alert"}]})");
    Resources::SetRoots({res_.path()});
    Resources::UnloadUnused();
    PlayerPersistentData::Instance().Load();
  }
  void TearDown() override {
    DelegateManager::Clear();
    World::Reset();
    Resources::SetRoots({});
    GameDataTest::TearDown();
  }

  template <class T>
  T* Part(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    return go->AddComponent<T>();
  }

  // Made and started (its first frame).
  UITopPanel* MakeBar() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("UITopPanel", canvas->transform());
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>();
    UITopPanel* bar = go->AddComponent<UITopPanel>();
    bar->coinText = Part<Text>(go->transform(), "Coins");
    bar->playerNameText = Part<Text>(go->transform(), "Name");
    for (int i = 0; i < UITopPanel::kMarks; ++i) bar->powerImages[size_t(i)] = Part<Image>(go->transform(), "Mark");
    Button** btns[] = {&bar->btn1, &bar->btn2, &bar->btn3};
    for (int i = 0; i < 3; ++i) {
      Image* img = Part<Image>(go->transform(), "Btn" + std::to_string(i + 1));
      *btns[i] = img->gameObject()->AddComponent<Button>();
      img->gameObject()->AddComponent<UGUISpriteAnim>();
      img->transform()->SetLocalPosition({0, UITopPanel::kRestY[size_t(i)], 0});
    }
    GameObject* timer = GameObject::Create("Timer", go->transform());
    timer->AddComponent<RectTransform>();
    Part<Text>(timer->transform(), "Text");
    bar->fuelTimer = timer;
    UIManager::GetInstance()->SetTopPanel(bar);
    World::Get().Step(0.02f);
    return bar;
  }
  // Frames of a quarter second (the clock takes at most a third of a second per frame).
  static void Seconds(float s) {
    for (float t = 0; t < s - 1e-3f; t += 0.25f) World::Get().Step(0.25f);
  }
  static int Lit(const UITopPanel* bar) {
    int n = 0;
    for (Image* m : bar->powerImages) n += m->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  static float Y(const Button* b) { return b->transform()->localPosition().y; }
  static bool Playing(const Button* b) { return b->GetComponent<UGUISpriteAnim>()->IsPlaying; }
  static std::vector<UIPanelType> Stack() {
    std::vector<UIPanelType> out;
    for (BasePanel* p : UIManager::GetInstance()->StackSnapshot()) out.push_back(p->panelType);
    return out;
  }

  test::TempDir res_;
};

// The offline step on opening, whatever the stamp says, then the live points.
TEST_F(UITopPanelTest, OfflineFuelOnOpeningNeverNegativeNorUnbounded) {
  struct Case {
    int32_t power;
    int64_t away;  // seconds since the stamp; negative: the stamp is in the future
    int32_t expected;
  };
  const Case cases[] = {
      {0, 899, 2},                 // 14 min 59 s: two points, the rest dropped
      {1, -3600, 1},               // clock set back an hour: nothing taken
      {0, -(int64_t{1} << 40), 0}, // a stamp far in the future: still not below 0
      {2, int64_t{1} << 40, 5},    // clock set far forward: no more than the cap
      {7, 3000, 7},                // a quest reward above the cap is kept
  };
  for (const Case& c : cases) {
    World::Reset();
    PlayerPersistentData& p = PlayerPersistentData::Instance();
    p.SetPower(c.power);
    p.SetSysTime(NowSeconds() - c.away);
    UITopPanel* bar = MakeBar();
    EXPECT_EQ(p.Power(), c.expected) << c.power << " after " << c.away << " s";
    EXPECT_EQ(Lit(bar), std::min(c.expected, 5));
  }
}

TEST_F(UITopPanelTest, LivePointsComeEvery300sFromOpeningAndStopAtTheCap) {
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.SetPower(0);
  p.SetSysTime(NowSeconds() - 899);
  UITopPanel* bar = MakeBar();
  EXPECT_EQ(p.Power(), 2);
  const Text* timer = bar->fuelTimer->GetComponentInChildren<Text>(true);
  EXPECT_EQ(timer->text(), "5:00");
  Seconds(1.25f);
  EXPECT_EQ(timer->text(), "4:59");
  Seconds(297.75f);
  EXPECT_EQ(p.Power(), 2);  // the remainder of the 899 s does not count
  EXPECT_EQ(timer->text(), "0:01");
  Seconds(1.5f);
  EXPECT_EQ(p.Power(), 3);
  EXPECT_EQ(Lit(bar), 3);
  Seconds(300);
  EXPECT_EQ(p.Power(), 4);
  Seconds(600);
  EXPECT_EQ(p.Power(), 5);
  EXPECT_EQ(Lit(bar), 5);
  World::Get().Step(0.02f);
  EXPECT_FALSE(bar->fuelTimer->activeSelf()) << "no countdown at the cap";
  p.SetPower(6);  // a quest reward while the menu is open
  Seconds(600);
  EXPECT_EQ(p.Power(), 6);
  EXPECT_EQ(Lit(bar), 5);
}

TEST_F(UITopPanelTest, ShowsWholeCoinsAndNameRedrawsOnRequestAndStampsSysTimeWhenGone) {
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.SetSysTime(NowSeconds());
  p.SetNick("Ada");
  UITopPanel* bar = MakeBar();
  EXPECT_EQ(bar->playerNameText->text(), "Ada");
  p.SetCoins(1234.9f);
  EXPECT_NE(bar->coinText->text(), "1234");  // not until asked
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(bar->coinText->text(), "1234");
  p.SetCoins(-3.7f);
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");
  EXPECT_EQ(bar->coinText->text(), "-3");

  SetToday(now_ + std::chrono::seconds(777));
  Destroy(bar->gameObject());
  World::Get().Step(0.02f);
  EXPECT_EQ(p.SysTime(), NowSeconds());
  EXPECT_EQ(DelegateManager::subscriberCount(), 0);
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanel, "");  // nobody left to call
}

TEST_F(UITopPanelTest, TheShownScreensButtonStandsRaisedAndAnimates) {
  UITopPanel* bar = MakeBar();
  // The first request of a new bar lowers btn1 (its initial raised index) and raises btn2.
  DelegateManager::OnDelegateEvent(DT::RefreshTopPanelBtn, "1");
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Y(bar->btn1), -770);
  EXPECT_FLOAT_EQ(Y(bar->btn2), -640);
  EXPECT_TRUE(Playing(bar->btn2));
  EXPECT_FALSE(Playing(bar->btn1));
  EXPECT_EQ(bar->lastType(), 1);
  // The same button again stays up (no lowering tween fighting the raise).
  bar->PlayBtnAnim("1");
  World::Get().Step(0.1f);
  EXPECT_FLOAT_EQ(Y(bar->btn2), -640);
  bar->PlayBtnAnim("2");
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Y(bar->btn2), -740);
  EXPECT_FLOAT_EQ(Y(bar->btn3), -620);
  EXPECT_FALSE(Playing(bar->btn2));
  // An index of no button lowers the raised one and raises nothing.
  bar->PlayBtnAnim("x");
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Y(bar->btn3), -720);
  EXPECT_FLOAT_EQ(Y(bar->btn1), -770);
  bar->PlayBtnAnim("0");
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Y(bar->btn1), -670);
}

TEST_F(UITopPanelTest, ButtonsSwitchScreensOnlyWhenTopClicksAreAllowedAndTheTargetIsNotShown) {
  UITopPanel* bar = MakeBar();
  UIManager* ui = UIManager::GetInstance();
  using T = UIPanelType;
  ui->PushPanel(T::STAGESELECT_PANEL);
  bar->StageBtnClick();  // already shown
  EXPECT_EQ(Stack(), (std::vector<T>{T::STAGESELECT_PANEL}));
  bar->QuestBtnClick();  // replaces the current panel
  EXPECT_EQ(Stack(), (std::vector<T>{T::QUEST_PANEL}));
  bar->TaxiBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::CAR_SELECT_PANEL}));
  // An alert up: no button acts.
  ui->PushPanel(T::ALERT_PANEL);
  bar->StageBtnClick();
  bar->SetBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::CAR_SELECT_PANEL, T::ALERT_PANEL}));
  ui->BackToLastPanel();
  // Settings go on top of the current panel; while they are up nothing else acts.
  bar->SetBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::CAR_SELECT_PANEL, T::SET_PANEL}));
  bar->StageBtnClick();
  bar->SetBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::CAR_SELECT_PANEL, T::SET_PANEL}));
  ui->BackToLastPanel();
  bar->StageBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::STAGESELECT_PANEL}));
  // The garage opened over the stage list (its card's button): another tab switches the whole
  // screen, the list beneath included (it showed through behind the quests).
  ui->PushPanel(T::CAR_SELECT_PANEL);
  bar->QuestBtnClick();
  EXPECT_EQ(Stack(), (std::vector<T>{T::QUEST_PANEL}));
}

}  // namespace
}  // namespace fr
