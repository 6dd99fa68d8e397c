/*
 * Drives the back key through whole frames of the World and checks what it does: step back through
 * panels, run a panel's own handler, show a hint, or ask the application to quit. The fixture
 * builds a canvas, the hint's template and one listener, then runs a frame so that Start has made
 * the hint before a test begins. Tests put panels on the UIManager's stack, call Press and Frames
 * to move time on in fixed steps, and read the stack, the listener's press count, the hint and the
 * quit request. The quit request and the time scale are global, so they have to be put back
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameDataFixture.h"
#include "flow/AndroidEventListener.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

// Kept outside the panel so a test can read it without holding the HandlerPanel. SetUp sets it
// back to 0, since it outlives a test.
int g_backClicks = 0;

// A pause panel with its own back handler, as the real one has.
class HandlerPanel : public BasePanel {
 public:
  void BtnBackClick() {
    ++g_backClicks;
    UIManager::GetInstance()->BackToLastPanel();
  }
  // Registers the handler under its name, which is how code that knows the panel just as a
  // BasePanel can find it.
  static void Reflect(Reflector<HandlerPanel>& r) { r.Method("BtnBackClick", &HandlerPanel::BtnBackClick); }
};
FR_REGISTER(HandlerPanel, BasePanel);

class AndroidEventListenerTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    World::Reset();
    g_backClicks = 0;
    Application::CancelQuit();
    // The roots and both JSON files must be in place before the frame at the end of SetUp, because
    // Start makes the hint from them.
    Resources::SetRoots({res_.path()});
    res_.Write("Demo1_UIFramework/UIPanelType.json", R"({"infoList": []})");
    res_.Write("Prefabs/UI/BackHint.json", R"({"name": "BackHint", "active": false})");
    canvas_ = GameObject::Create("Canvas");
    GameObject::Create("Other")->transform()->SetParent(canvas_->transform());
    listener_ = GameObject::Create("Back")->AddComponent<AndroidEventListener>();
    Frames(1);  // Start: the hint is made
  }
  void TearDown() override {
    World::Reset();
    Resources::SetRoots({});
    Application::CancelQuit();
    GameDataTest::TearDown();
  }
  // Builds a panel under the canvas and hands it to the UIManager for this type, so a later
  // PushPanel(type) has an object to show. Adopting does not push: a test must still push the
  // panel to put it on the stack. P picks the component, for example HandlerPanel for a panel with
  // its own back handler.
  template <class P = BasePanel>
  BasePanel* Panel(UIPanelType type) {
    GameObject* go = GameObject::Create(std::string(UIPanelTypeName(type)));
    go->AddComponent<CanvasGroup>();
    go->transform()->SetParent(canvas_->transform());
    BasePanel* p = go->AddComponent<P>();
    UIManager::GetInstance()->AdoptPanel(type, p);
    return p;
  }
  // Opens a frame for Input before stepping the World, so events injected beforehand are seen by
  // the components in that step. At the default dt, 50 frames make one second.
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      World::Get().Step(dt);
    }
  }
  // One press of the back key: down for a frame, released on the next (0.04 s in all).
  static void Press() {
    Input::Inject({InputEvent::Kind::KeyDown, static_cast<int>(KeyCode::Escape), {}});
    Frames(1);
    Input::Inject({InputEvent::Kind::KeyUp, static_cast<int>(KeyCode::Escape), {}});
    Frames(1);
  }
  GameObject* Hint() const { return listener_->hintLableObject.get(); }
  size_t StackSize() const { return UIManager::GetInstance()->StackSnapshot().size(); }

  test::TempDir res_;
  GameObject* canvas_ = nullptr;
  AndroidEventListener* listener_ = nullptr;
};

// Three panels are pushed, so two presses leave the stack at 2 and then 1. The presses are 0.04 s
// apart, close enough to quit had they been counted.
TEST_F(AndroidEventListenerTest, APressClosesTheTopPanelAndNeverCountsTowardsQuitting) {
  ASSERT_NE(Hint(), nullptr);
  EXPECT_EQ(Hint()->transform()->parent(), canvas_->transform());
  UIManager* ui = UIManager::GetInstance();
  Panel(UIPanelType::STAGESELECT_PANEL);
  Panel(UIPanelType::QUEST_PANEL);
  Panel(UIPanelType::ALERT_PANEL);
  ui->PushPanel(UIPanelType::STAGESELECT_PANEL);
  ui->PushPanel(UIPanelType::QUEST_PANEL);
  ui->PushPanel(UIPanelType::ALERT_PANEL);
  Press();
  EXPECT_EQ(StackSize(), 2u);
  EXPECT_TRUE(ui->IsCurrentPanel(UIPanelType::QUEST_PANEL));
  Press();  // at once again: still only a step back
  EXPECT_EQ(StackSize(), 1u);
  EXPECT_EQ(listener_->mEscapeTimes, 0);
  EXPECT_FALSE(Hint()->activeSelf());
  EXPECT_FALSE(Application::isQuitRequested());
}

TEST_F(AndroidEventListenerTest, PausePanelsRunTheirOwnBackAndEndScreensIgnoreTheKey) {
  UIManager* ui = UIManager::GetInstance();
  Panel(UIPanelType::GAME_PANEL);
  Panel<HandlerPanel>(UIPanelType::GAME_PAUSE_PANEL);
  Panel(UIPanelType::GAME_OVER_PANEL);
  ui->PushPanel(UIPanelType::GAME_PANEL);
  ui->PushPanel(UIPanelType::GAME_PAUSE_PANEL);
  Press();
  EXPECT_EQ(g_backClicks, 1);
  EXPECT_TRUE(ui->IsCurrentPanel(UIPanelType::GAME_PANEL));

  ui->PushPanel(UIPanelType::GAME_OVER_PANEL, true);
  // Three presses take 0.12 s in all, well within the time in which two counted presses would
  // quit.
  for (int i = 0; i < 3; ++i) Press();
  EXPECT_TRUE(ui->IsCurrentPanel(UIPanelType::GAME_OVER_PANEL));
  EXPECT_EQ(listener_->mEscapeTimes, 0);
  EXPECT_FALSE(Application::isQuitRequested());
}

TEST_F(AndroidEventListenerTest, PressesASecondAndAHalfApartShowTheHintTwiceAndDoNotQuit) {
  LogCapture log;
  // With the scale at 0 scaled time stands still, so the count can fall back to 0 below only if it
  // runs on unscaled time.
  Time::SetTimeScale(0.0f);  // a paused game must not hold the count open
  Press();
  EXPECT_EQ(listener_->mEscapeTimes, 1);
  EXPECT_TRUE(Hint()->activeSelf());
  EXPECT_EQ(Hint()->transform()->GetSiblingIndex(), canvas_->transform()->childCount() - 1);
  // The first press takes 0.04 s and 73 frames of 0.02 s take 1.46 s, which makes the 1.5 s. The
  // count is back at 0 by then, so the next press counts as a first one.
  Frames(73);  // 1.5 s of real time from press to press
  EXPECT_EQ(listener_->mEscapeTimes, 0);
  EXPECT_FALSE(Hint()->activeSelf());
  Press();
  EXPECT_TRUE(Hint()->activeSelf());
  Frames(75);
  EXPECT_FALSE(Application::isQuitRequested());
  EXPECT_FALSE(log.Contains("Application.Quit"));
  // Reached even after a failed check, because the checks above are EXPECT and not ASSERT. An
  // early return would leave the scale at 0 for whatever runs next.
  Time::SetTimeScale(1.0f);
}

TEST_F(AndroidEventListenerTest, TwoPressesWithinASecondQuitWithTheProfileSaved) {
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.PreLoad();
  p.Load();
  p.SetCoins(1234);
  // Must exist before the presses, so that it catches the line logged by the quit.
  LogCapture log;
  Press();
  // 38 frames of 0.02 s are 0.76 s, and the 0.04 s of the first press brings it to 0.8 s.
  Frames(38);  // 0.8 s from press to press
  Press();
  EXPECT_TRUE(Application::isQuitRequested());
  EXPECT_TRUE(log.Contains("Application.Quit"));
  // The test makes no save call of its own, so the coins are read back after a relaunch to show
  // that they reached the store.
  PlayerPersistentData& again = Relaunch();
  EXPECT_EQ(again.Coins(), 1234);
  EXPECT_EQ(EncryptedPrefs::GetLong("systime", 0), NowSeconds());
}

}  // namespace
}  // namespace fr
