#pragma once
// Shared set-up for the panel tests: a profile in a fresh store, a stage row, a canvas, a panel
// list whose templates the test writes itself (small ones, no shipped content), and a record of
// the analytics events, alerts and scene loads the panels ask for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "support/GameSetup.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

namespace fr::test {

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.02f);
    SetUpGame(prefs_);
    Constant::isDebug = false;
    auto stage = std::make_shared<ConfigStage>();
    stage->id = "7";
    stage->map = "city_harbor";
    stage->type = "1";
    stage->guest_num = "2";
    stage->reward = "0:120|1:1";
    stage->rank = "60|40|20|0";
    stage->time = "90";
    GlobalStaticData::curStageConfig = stage;
    GlobalStaticData::stageLevel = 7;
    GlobalStaticData::SetAnalyticsHandler(
        [this](const std::string& name, const std::map<std::string, std::string>& data) {
          events_.push_back(name);
          for (const auto& [k, v] : data) eventData_.push_back(k + "=" + v);
        });
    GlobalStaticData::SetAlertHandler([this](const std::string& msg, std::function<void()>) { alerts_.push_back(msg); });
    sceneHook_ = SceneManager::AddSceneLoadedHook([this](const std::string& s) { scenes_.push_back(s); });
    oldRoots_ = Resources::Roots();
    Resources::SetRoots({res_.path()});
    res_.Write("Scenes/Splash.json", R"({"objects": []})");
    canvas_ = GameObject::Create("Canvas");
  }
  void TearDown() override {
    SceneManager::RemoveHook(sceneHook_);
    World::Reset();
    Resources::SetRoots(oldRoots_);
    Resources::UnloadUnused();
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.02f);
    TearDownGame();
  }

  // The panel list: (type name, template JSON) pairs; each template is written under Panels/.
  void Templates(const std::vector<std::pair<std::string, std::string>>& panels) {
    std::string list = R"({"infoList": [)";
    for (size_t i = 0; i < panels.size(); ++i) {
      res_.Write("Demo1_UIFramework/Panels/" + panels[i].first + ".json", panels[i].second);
      list += std::string(i ? "," : "") + R"({"panelTypeString": ")" + panels[i].first + R"(", "path": "Panels/)" +
              panels[i].first + R"("})";
    }
    res_.Write("Demo1_UIFramework/UIPanelType.json", list + "]}");
    Resources::UnloadUnused();
  }
  // A plain panel template (the HUD, the menu beneath).
  static std::string Plain(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "BasePanel"}]})";
  }
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) World::Get().Step(dt);
  }
  // The profile as the next start of the game reads it from the store.
  static PlayerPersistentData& Relaunch() {
    PlayerPersistentData::DestroyInstance();
    EncryptedPrefs::ResetCache();
    PlayerPersistentData& p = PlayerPersistentData::Instance();
    p.Load();
    return p;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events_) n += e == event;
    return n;
  }

  TempDir prefs_;
  TempDir res_;
  GameObject* canvas_ = nullptr;
  std::vector<std::string> events_;
  std::vector<std::string> eventData_;
  std::vector<std::string> alerts_;
  std::vector<std::string> scenes_;  // scenes loaded (by name), after the frame that asked
  std::vector<std::string> oldRoots_;
  int sceneHook_ = -1;
};

}  // namespace fr::test
