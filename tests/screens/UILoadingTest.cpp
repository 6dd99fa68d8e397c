/*
 * Runs the loading screen frame by frame over small config tables written to a temporary folder,
 * and checks where it hands over. The fixture writes four tables and a stand-alone Splash scene,
 * Make builds the screen in code, and Fills steps the world while noting the bar. The tests then
 * read the static game data, the active scene and the profile, so tables and saved values must be
 * in place before Fills starts stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Application.h"
#include "platform/FileReader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UILoading.h"

namespace fr {
namespace {

using test::Car;
using test::Line;
using test::Quest;
using test::Stage;

// The loading screen over tables of the test's own, in a streaming-assets folder of its own.
class UILoadingTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Application::SetStreamingAssetsPath(assets_.path());
    res_.Write("Scenes/Splash.json", R"({"objects": [{"name": "SplashRoot"}]})");
    Resources::SetRoots({res_.path()});
    FileReader::SetBlocking(true);  // a read ends in the frame that asks for it
    WriteTable("ConfigCar.msconfig", {Car("0", 1), Car("0", 2), Car("1", 1)});
    WriteTable("ConfigQuest.msconfig", {Quest("1", "0", "1,0,3")});
    // Stage 10000 carries the map that a first start is sent to, so the first test can tell it
    // from the plain stage 1 by scene name and by id.
    WriteTable("ConfigStage.msconfig", {Stage("10000", "1", "super_neo4_3"), Stage("1")});
    WriteTable("ConfigNpcLine.msconfig", {Line("npccar1", "map1")});
  }
  void TearDown() override {
    FileReader::SetBlocking(false);
    World::Reset();
    Resources::SetRoots({});
    Application::SetStreamingAssetsPath("");
    GameDataTest::TearDown();
  }
  void WriteTable(const std::string& name, const ConfigList& rows) {
    ASSERT_TRUE(ConfigLoader::WriteByteToFile(ConfigCodec::SerializeObj(rows), ConfigLoader::SaveConfigFilePath(name)));
  }
  // Both references are set before the first Step, so the screen has its bar and text by the time
  // loading runs.
  UILoading* Make() {
    GameObject* go = GameObject::Create("Loading");
    auto* l = go->AddComponent<UILoading>();
    GameObject* bar = GameObject::Create("Bar", go->transform());
    bar->AddComponent<RectTransform>();
    l->loadingImage = bar->AddComponent<Image>();
    GameObject* txt = GameObject::Create("Text", go->transform());
    txt->AddComponent<RectTransform>();
    l->loadingText = txt->AddComponent<Text>();
    return l;
  }
  // The bar's fill after each frame, until the scene changed (or 30 frames).
  std::vector<float> Fills(UILoading* l) {
    std::vector<float> out;
    // The scene change destroys the screen, and the raw pointer would then dangle. The Ref turns
    // false instead and ends the loop.
    Ref<UILoading> alive = l;
    for (int i = 0; i < 30 && alive; ++i) {
      World::Get().Step(0.02f);
      // Checked again because the Step just above may be the one that destroyed the screen.
      if (alive) out.push_back(l->loadingImage->fillAmount());
    }
    return out;
  }
  test::TempDir assets_, res_;
};

TEST_F(UILoadingTest, TheBarFillsInStepsOverFramesThenAFirstStartGoesToTheTutorialMap) {
  UILoading* l = Make();
  const std::vector<float> fills = Fills(l);
  // Four reads, the lookup tables, the profile: one share each, every one in a frame of its own.
  std::vector<float> distinct;
  for (float f : fills) {
    // Frames without progress repeat the last value, so equal neighbours are merged: 0.2, 0.2, 0.4
    // counts as two steps.
    if (distinct.empty() || f != distinct.back()) distinct.push_back(f);
  }
  EXPECT_GE(distinct.size(), 5u) << "the bar should move in several steps";
  for (size_t i = 1; i < distinct.size(); ++i) EXPECT_GT(distinct[i], distinct[i - 1]);
  EXPECT_FLOAT_EQ(distinct.back(), 1.0f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Splash");
  EXPECT_EQ(GlobalStaticData::curSceneName, "super_neo4_3");
  ASSERT_TRUE(GlobalStaticData::curStageConfig);
  EXPECT_EQ(*GlobalStaticData::curStageConfig->id, "10000");
  EXPECT_TRUE(PlayerPersistentData::Instance().IsLoaded());
}

TEST_F(UILoadingTest, WithTheTutorialDoneTheMenusComeNextWithNoStageSelected) {
  // Saved before the screen is made, because the profile is read during loading.
  EncryptedPrefs::SetInt("guide", 21);
  UILoading* l = Make();
  Fills(l);
  EXPECT_EQ(SceneManager::activeSceneName(), "Splash");
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
  EXPECT_FALSE(GlobalStaticData::curStageConfig);
}

TEST_F(UILoadingTest, ATableThatCannotBeReadStopsTheLoadingWithAMessage) {
  // Replaces the good stage table from SetUp with four bytes that do not decode; the other three
  // tables stay readable.
  ASSERT_TRUE(ConfigLoader::WriteByteToFile({1, 2, 3, 4}, ConfigLoader::SaveConfigFilePath("ConfigStage.msconfig")));
  UILoading* l = Make();
  // No scene change comes here, so all 30 frames run and the screen is still alive for the checks
  // below.
  const std::vector<float> fills = Fills(l);
  EXPECT_TRUE(l->failed());
  EXPECT_FALSE(l->handedOff());
  EXPECT_LT(fills.back(), 1.0f);
  EXPECT_EQ(l->loadingText->text(), "The game data could not be loaded");
  EXPECT_NE(SceneManager::activeSceneName(), "Splash");
  EXPECT_FALSE(PlayerPersistentData::Instance().IsLoaded()) << "no profile over missing tables";
}

}  // namespace
}  // namespace fr
