#include <gtest/gtest.h>

#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/UISplashPanel.h"
#include "support/TempDir.h"

namespace fr {
namespace {

// The splash panel made in code over two tiny scenes, "Main" and a map.
class UISplashPanelTest : public ::testing::Test {
 protected:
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
    SceneManager::SetBlockingLoads(false);
    World::Reset();
    GlobalStaticData::ResetStatics();
    Resources::SetRoots({});
    Log::SetStderr(true);
  }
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
    for (int i = 0; i < 50 && SceneManager::activeSceneName() != name; ++i) World::Get().Step(0.02f);
    return SceneManager::activeSceneName() == name;
  }
  test::TempDir dir_;
};

TEST_F(UISplashPanelTest, TheCarDrivesAlongTheBarFromMinus480To480) {
  UISplashPanel* p = Make();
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
  SceneManager::LoadSceneNow("map1");
  GlobalStaticData::curSceneName = "no_such_map";
  Make();
  EXPECT_TRUE(StepUntilScene("Main"));
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
}

}  // namespace
}  // namespace fr
