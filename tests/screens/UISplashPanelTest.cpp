/*
 * Runs the splash panel frame by frame against scenes written to a temporary folder and checks
 * which scene it ends in. The destination travels through GlobalStaticData::curSceneName, so a
 * test sets it before the panel gets its first frame and can read it again after a fallback to the
 * menu. World::Step then drives the panel and the scene loads, while the download tests change a
 * faked page status between frames. World, GlobalStaticData and Resources hold state shared by the
 * tests, so the fixtures reset it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/WebPackages.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AlertPanel.h"
#include "screens/UISplashPanel.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

// The splash panel made in code over two tiny scenes, "Main" and a map.
class UISplashPanelTest : public ::testing::Test {
 protected:
  // The scene files and the resource root have to be in place before LoadSceneNow, which takes
  // "Main" from them. A test therefore begins with the menu scene active.
  void SetUp() override {
    World::Reset();
    GlobalStaticData::ResetStatics();
    dir_.Write("Scenes/Main.json", R"({"objects": [{"name": "Menu"}]})");
    dir_.Write("Scenes/map1.json", R"({"objects": [{"name": "Road"}]})");
    Resources::SetRoots({dir_.path()});
    SceneManager::SetBlockingLoads(true);
    SceneManager::LoadSceneNow("Main");
  }
  void TearDown() override {
    // The download fixture's callbacks capture the fixture itself, so the source is emptied before
    // that object is destroyed.
    WebPackages::SetSourceForTests({});
    SceneManager::SetBlockingLoads(false);
    World::Reset();
    GlobalStaticData::ResetStatics();
    Resources::SetRoots({});
    Log::SetStderr(true);
  }
  // The car is bound by hand before any frame runs. loadingImage and loadingText stay unset here,
  // so a test that uses Make alone runs the panel without a bar or a text; StartFor adds both.
  UISplashPanel* Make() {
    GameObject* go = GameObject::Create("UISplashPanel");
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>();
    auto* p = go->AddComponent<UISplashPanel>();
    GameObject* car = GameObject::Create("Car", go->transform());
    car->AddComponent<RectTransform>();
    p->tCar = car->transform();
    return p;
  }
  // Frames until the active scene is `name` (a few: the load builds its objects over frames).
  static bool StepUntilScene(const std::string& name) {
    // The name is tested before each step, so a scene that is already active costs no frame. The
    // limit is 50 steps of 0.02 s, one second of game time, after which the caller gets false
    // instead of a hang.
    for (int i = 0; i < 50 && SceneManager::activeSceneName() != name; ++i) World::Get().Step(0.02f);
    return SceneManager::activeSceneName() == name;
  }
  test::TempDir dir_;
};

// A map whose content must be downloaded first (the browser build), with a page that answers as
// the test says, and the splash panel on the panel stack with its bar, its text and an alert
// template, as in the game.
class UISplashPanelDownloadTest : public UISplashPanelTest {
 protected:
  void SetUp() override {
    UISplashPanelTest::SetUp();
    Log::SetStderr(false);
    dir_.Write("Scenes/map2.json", R"({"objects": [{"name": "Bridge"}]})");
    // Two component objects without enclosing brackets, because they are spliced into a components
    // array below.
    const std::string label = R"({"type": "RectTransform"}, {"type": "Text"})";
    const auto button = [&](const std::string& name) {
      return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "Alert"}, "method": "ClosePanel"}]}],
        "children": [{"name": "Label", "components": [)" + label + "]}]}";
    };
    dir_.Write("Demo1_UIFramework/Panels/Alert.json",
               R"({"name": "Alert", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
      {"type": "AlertPanel", "alertText": {"ref": "./Box/Text"}, "confirmButton": {"ref": "./Box/Confirm"},
       "cancelButton": {"ref": "./Box/Cancel"}, "parentPanel": {"ref": "./Box"}}],
      "children": [{"name": "Box", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
        {"name": "Text", "components": [)" + label + "]}," + button("Confirm") + "," + button("Cancel") + "]}]}");
    dir_.Write("Demo1_UIFramework/UIPanelType.json",
               R"({"infoList": [{"panelTypeString": "ALERT_PANEL", "path": "Panels/Alert"}]})");
    // The first callback records what is asked for, the second answers with a status. It reads
    // page_ at the time of the call, so a test changes the answer by assigning page_ between
    // frames; "Main" gets a default Status whatever page_ holds.
    WebPackages::SetSourceForTests({[this](const std::string& name) { requests_.push_back(name); },
                                    [this](const std::string& name) {
                                      return name == "Main" ? WebPackages::Status{} : page_;
                                    }});
  }
  // Starts the splash screen on its way to `scene`, from the scene "map1".
  UISplashPanel* StartFor(const std::string& scene) {
    // Starting from "map1" makes an arrival at "map2" or "Main" a visible change of scene.
    SceneManager::LoadSceneNow("map1");
    GameObject::Create("Canvas");
    GlobalStaticData::curSceneName = scene;
    UISplashPanel* p = Make();
    GameObject* bar = GameObject::Create("Fill", p->transform());
    bar->AddComponent<RectTransform>();
    p->loadingImage = bar->AddComponent<Image>();
    GameObject* text = GameObject::Create("Text", p->transform());
    text->AddComponent<RectTransform>();
    p->loadingText = text->AddComponent<Text>();
    // UIPanelType.json in this fixture lists just the alert, so the splash panel has no template
    // path: the hand-made one is adopted first and then pushed.
    UIManager::GetInstance()->AdoptPanel(UIPanelType::SPLASH_PANEL, p);
    UIManager::GetInstance()->PushPanel(UIPanelType::SPLASH_PANEL);
    return p;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Step(0.02f);
  }
  // Null when the panel on top is not an alert, which is how a test sees that the alert has
  // closed.
  static AlertPanel* Alert() { return dynamic_cast<AlertPanel*>(UIManager::GetInstance()->GetCurrentPanel()); }
  static WebPackages::Status Page(WebPackages::State state, float progress = 0, std::string error = {}) {
    return {state, progress, std::move(error)};
  }

  WebPackages::Status page_;
  std::vector<std::string> requests_;
};

TEST_F(UISplashPanelTest, TheCarDrivesAlongTheBarFromMinus480To480) {
  UISplashPanel* p = Make();
  // The three points lie on x = 960 * progress - 480, so half progress puts the car at 0.
  EXPECT_FLOAT_EQ(p->CarX(0), -480);
  EXPECT_FLOAT_EQ(p->CarX(0.5f), 0);
  EXPECT_FLOAT_EQ(p->CarX(1), 480);
}

TEST_F(UISplashPanelTest, AStageRunStartsFromAFreshRecordAndTheMenuKeepsTheLastOne) {
  GlobalStaticData::curStateInfo.totalCoin = 77;
  GlobalStaticData::comboCount = 4;
  GlobalStaticData::curSceneName = "Main";
  Make();
  ASSERT_TRUE(StepUntilScene("Main"));
  // "Main" was already active from SetUp, so StepUntilScene returned without a frame; this step is
  // the one that lets the panel run.
  World::Get().Step(0.02f);
  EXPECT_EQ(GlobalStaticData::curStateInfo.totalCoin, 77) << "going back to the menu keeps the run's record";

  GlobalStaticData::curSceneName = "map1";
  Make();
  World::Get().Step(0.02f);
  EXPECT_EQ(GlobalStaticData::curStateInfo.totalCoin, 0);
  EXPECT_EQ(GlobalStaticData::comboCount, 0);
  EXPECT_TRUE(StepUntilScene("map1"));
}

TEST_F(UISplashPanelTest, AMapThatIsNotShippedLeadsBackToTheMenu) {
  Log::SetStderr(false);
  // Leaving the menu first is what gives the wait for "Main" below a meaning.
  SceneManager::LoadSceneNow("map1");
  GlobalStaticData::curSceneName = "no_such_map";
  Make();
  EXPECT_TRUE(StepUntilScene("Main"));
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
}

TEST_F(UISplashPanelDownloadTest, TheDownloadFillsTheFirstHalfOfTheBarAndTheMapLoadsOnceItIsIn) {
  page_ = Page(WebPackages::State::Fetching, 0.4f);
  UISplashPanel* p = StartFor("map2");
  Frames(20);
  // (The panel goes with its scene: nothing of it is looked at once the scene has changed.)
  ASSERT_EQ(SceneManager::activeSceneName(), "map1") << "the map was loaded before its content came in";
  // The download takes half the bar while the text shows its own progress: 0.4 fills 0.4 / 2 = 0.2
  // but reads 40%.
  EXPECT_FLOAT_EQ(p->loadingImage->fillAmount(), 0.2f);
  EXPECT_EQ(p->loadingText->text(), "Downloading... 40%");
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.front(), "map2");

  page_ = Page(WebPackages::State::Ready);
  EXPECT_TRUE(StepUntilScene("map2"));
  EXPECT_EQ(requests_.size(), 1u) << "asked for again while it was coming";
}

TEST_F(UISplashPanelDownloadTest, AFailedDownloadIsToldAndItsButtonFetchesTheMapAgain) {
  page_ = Page(WebPackages::State::Failed, 0, "the server answered 404");
  StartFor("map2");
  Frames(3);
  ASSERT_EQ(SceneManager::activeSceneName(), "map1");
  AlertPanel* alert = Alert();
  ASSERT_NE(alert, nullptr) << "no alert for the failed download";
  EXPECT_EQ(alert->alertText->text(), UISplashPanel::kDownloadFailedText);
  EXPECT_EQ(alert->confirmButton->gameObject()->GetComponentInChildren<Text>()->text(), "RETRY");
  // Another 0.6 s without an answer must neither change the scene nor send a second request.
  Frames(30);
  EXPECT_EQ(SceneManager::activeSceneName(), "map1") << "the splash screen left without an answer";
  EXPECT_EQ(requests_.size(), 1u);

  // The status changes before the press, so the retry finds a running download and not the old
  // failure, which would raise the alert again.
  page_ = Page(WebPackages::State::Fetching, 0.1f);
  alert->confirmButton->Press();
  Frames(3);
  EXPECT_EQ(Alert(), nullptr);
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_EQ(SceneManager::activeSceneName(), "map1");
  page_ = Page(WebPackages::State::Ready);
  EXPECT_TRUE(StepUntilScene("map2"));
}

TEST_F(UISplashPanelDownloadTest, ClosingTheFailureAlertGoesBackToTheMenu) {
  page_ = Page(WebPackages::State::Failed, 0, "the network is down");
  StartFor("map2");
  Frames(3);
  ASSERT_EQ(SceneManager::activeSceneName(), "map1");
  AlertPanel* alert = Alert();
  ASSERT_NE(alert, nullptr);
  alert->cancelButton->Press();
  EXPECT_TRUE(StepUntilScene("Main"));
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
  // The count stays at the one request for "map2": giving up neither retries it nor requests
  // "Main".
  EXPECT_EQ(requests_.size(), 1u);
}

}  // namespace
}  // namespace fr
