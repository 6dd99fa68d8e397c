/*
 * Covers the game's state changes, the profile's load and save around them, the camera lookup and
 * the choice of the first scene. The GamePlayManager tests create the manager in a fresh World and
 * step once so that Start has run; they then change states, swap scenes or run the quit hooks. The
 * profile is a singleton backed by a store, so a later launch is played out by dropping the object
 * and reading the store again. The StartManager tests need no game data and use a plain fixture
 * with two small scene files.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameDataFixture.h"
#include "flow/GamePlayManager.h"
#include "flow/PlayTimeTimer.h"
#include "flow/StartManager.h"
#include "platform/Application.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

namespace fr {
namespace {

using GS = Constant::GameState;

class GamePlayManagerTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    // The time scale is global, so it is set on both sides of a test; the state test leaves odd
    // values such as 0.3 on the way.
    Time::SetTimeScale(1.0f);
  }
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    GameDataTest::TearDown();
  }
  GamePlayManager* Make() {
    GameObject* go = GameObject::Create("GamePlayManager");
    auto* m = go->AddComponent<GamePlayManager>();
    World::Get().Step(0.02f);  // Start
    return m;
  }
};

TEST_F(GamePlayManagerTest, ChangeStateKeepsSameStatesIgnoresStoriesAndRestoresTimeLeavingPause) {
  GamePlayManager* m = Make();
  EXPECT_EQ(m->gameState(), GS::Start);
  // One row of the walk below. The rows share one manager, so each starts from the state the row
  // before left, and their order matters.
  struct Step {
    GS to;
    float scaleBefore;
    GS expected;
    float scaleAfter;
  };
  const Step steps[] = {
      {GS::Racing, 0.5f, GS::Racing, 0.5f},          // not from Paused: the scale is not touched
      {GS::Paused, 0.0f, GS::Paused, 0.0f},
      {GS::Paused, 0.0f, GS::Paused, 0.0f},          // the same state: nothing, still paused
      {GS::PlayEndStory, 0.0f, GS::Paused, 0.0f},    // a story is no state: still paused, still stopped
      {GS::Racing, 0.0f, GS::Racing, 1.0f},          // Paused to Racing restores the time scale
      {GS::Paused, 0.3f, GS::Paused, 0.3f},
      {GS::Racing, 0.0f, GS::Racing, 1.0f},
      {GS::PLayStartStory, 0.7f, GS::Racing, 0.7f},
      {GS::GameOver, 1.0f, GS::GameOver, 1.0f},
      {GS::Start, 1.0f, GS::Start, 1.0f},
  };
  for (const Step& s : steps) {
    // Set before the change, so the check afterwards tells a restored scale from an untouched one:
    // leaving Paused turns 0.0 into 1.0, while Start to Racing keeps 0.5.
    Time::SetTimeScale(s.scaleBefore);
    m->ChangeState(s.to);
    EXPECT_EQ(m->gameState(), s.expected) << int(s.to);
    EXPECT_FLOAT_EQ(Time::timeScale(), s.scaleAfter) << int(s.to);
  }
  m->PauseGameplay();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  m->ResumeGameplay();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(m->IsInWrongDirection(2));
}

TEST_F(GamePlayManagerTest, KeptAcrossScenesPreLoadsAndRunsThePlayTimeTimerOnlyOnAFirstStart) {
  GamePlayManager* m = Make();
  EXPECT_EQ(GamePlayManager::Instance, m);
  EXPECT_TRUE(PlayerPersistentData::Instance().FirstTimePlaying());  // PreLoad read the marker
  ASSERT_NE(m->playTimeTimer(), nullptr);
  EXPECT_TRUE(m->playTimeTimer()->running());
  // A Ref tests false once its object is destroyed, which a raw pointer could not show after the
  // scene is gone.
  Ref<GamePlayManager> kept = m;
  World& w = World::Get();
  w.DestroyScene(w.currentSceneId());
  w.BeginNewScene();
  w.Step(0.02f);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->playTimeTimer() && kept->playTimeTimer()->running());

  // A later start: the profile was saved once, so the marker says it is not the first.
  PlayerPersistentData::Instance().Load();
  // The World goes first, taking the old manager and its timer with it. Dropping the profile
  // object then makes the next Instance() a new one, so FirstTimePlaying comes from the stored
  // marker and not from memory.
  World::Reset();
  PlayerPersistentData::DestroyInstance();
  GamePlayManager* again = Make();
  EXPECT_FALSE(PlayerPersistentData::Instance().FirstTimePlaying());
  EXPECT_EQ(again->playTimeTimer(), nullptr);
}

// The manager's start only preloads the profile. A save at that point would put unloaded values
// over the player's stored ones, so the missing "systime" key shows that nothing was written.
TEST_F(GamePlayManagerTest, QuitStampsSysTimeAndSavesTheWholeProfileButNeverBeforeItWasLoaded) {
  Make();
  // Quitting on the loading screen: the profile is not loaded, and nothing may be written.
  GamePlayManager::SaveProfileAtQuit();
  EXPECT_FALSE(EncryptedPrefs::HasKey("systime"));

  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.Load();
  p.SetCoins(1234);
  p.SetPower(3);
  // A stale stamp that the quit has to replace: the relaunched profile must read the current time
  // and not 5.
  p.SetSysTime(5);
  Application::RunQuitHooks();  // the manager's quit hook
  PlayerPersistentData& next = Relaunch();
  EXPECT_EQ(next.SysTime(), NowSeconds());
  EXPECT_EQ(next.Coins(), 1234);
  EXPECT_EQ(next.Power(), 3);
}

TEST_F(GamePlayManagerTest, MainCameraIsLookedUpAgainOnceTheCachedOneWentWithItsScene) {
  GamePlayManager* m = Make();
  DontDestroyOnLoad(m->gameObject());
  // With no camera the result is null, and that result must not stick: the next lookup has to find
  // Cam1.
  EXPECT_EQ(m->MainCamera(), nullptr);
  GameObject* cam1 = GameObject::Create("Cam1");
  cam1->SetTag("MainCamera");
  Camera* c1 = cam1->AddComponent<Camera>();
  EXPECT_EQ(m->MainCamera(), c1);
  // Destroys Cam1 with its scene, while DontDestroyOnLoad keeps the manager, which still has Cam1
  // cached from the lookup above.
  World& w = World::Get();
  w.DestroyScene(w.currentSceneId());
  w.BeginNewScene();
  GameObject* cam2 = GameObject::Create("Cam2");
  cam2->SetTag("MainCamera");
  Camera* c2 = cam2->AddComponent<Camera>();
  EXPECT_EQ(m->MainCamera(), c2);
}

class StartManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    // Initialize acts once per launch and remembers it in static state, so each test must start as
    // a new launch.
    StartManager::ResetForTests();
    dir_.Write("Scenes/LoadingScene.json", R"({"objects": [{"name": "Loading"}]})");
    dir_.Write("Scenes/Other.json", R"({"objects": [{"name": "Other"}]})");
    Resources::SetRoots({dir_.path()});
  }
  void TearDown() override {
    StartManager::ResetForTests();
    World::Reset();
    Resources::SetRoots({});
  }
  test::TempDir dir_;
};

TEST_F(StartManagerTest, ALaunchInAnotherSceneSwitchesToTheLoadingSceneOnce) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Other"));
  EXPECT_TRUE(StartManager::Initialize());
  // The switch is checked after a step, whereas LoadSceneNow has its scene ready on return.
  World::Get().Step(0.02f);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  ASSERT_TRUE(SceneManager::LoadSceneNow("Other"));
  EXPECT_FALSE(StartManager::Initialize());  // once per launch
  World::Get().Step(0.02f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Other");

  // Clears the once-per-launch mark, so the false below comes from the active scene being the
  // loading scene already and not from the earlier call.
  StartManager::ResetForTests();
  ASSERT_TRUE(SceneManager::LoadSceneNow("LoadingScene"));
  EXPECT_FALSE(StartManager::Initialize());  // already there: no second load
}

}  // namespace
}  // namespace fr
