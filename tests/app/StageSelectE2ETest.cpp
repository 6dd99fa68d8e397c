// The stage list on the shipped templates, sprites and tables, played with taps on the real
// buttons' places: a stage button turns the wheel and slides its card in, the card's start
// button names the stage's map as the next scene and asks for the splash scene. Once in the
// panel alone (with every stage the list can offer checked on a button and the card), once in
// the whole game from its start, the way a returning player gets there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ConfigClass.h"
#include "core/ConfigLoader.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/WallClock.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/StageSelectRules.h"
#include "screens/UIStageDataPanel.h"
#include "screens/UIStageItem.h"
#include "screens/UIStageSelectPanel.h"
#include "support/Launch.h"
#include "support/ShippedTables.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace fr;

namespace {
class StageSelectE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    sink_ = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors_.push_back(line);
    });
    World::Reset();
    SpriteRegistry::Clear();
    roots_ = Resources::Roots();
    // An empty splash scene in front of the real one: this run checks what is asked for, and the
    // whole-game run below goes on through the real one.
    dir_.Write("res/Scenes/Splash.json", R"({"objects": []})");
    Resources::SetRoots({dir_.Join("res"), std::string(FR_SOURCE_DIR) + "/assets/Resources",
                         std::string(FR_BINARY_DIR) + "/assets/Resources"});
    ASSERT_TRUE(Prefs::Open(dir_.Join("data")));
    EncryptedPrefs::ResetCache();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::SetAlertHandler([this](const std::string& msg, std::function<void()>) { alerts_.push_back(msg); });
    GlobalStaticData::SetAnalyticsHandler(
        [this](const std::string& name, const std::map<std::string, std::string>&) { events_.push_back(name); });
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    World::Reset();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    SpriteRegistry::Clear();
    Resources::SetRoots(roots_);
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
  }
  // A finger down on an object's centre as it is on screen now, lifted three frames later, fed
  // through the platform's input queue as a real finger is.
  void TapOn(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* rt = go->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << path;
    const Rect r = rt->screenBounds();
    const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    Input::Inject({InputEvent::Kind::TouchBegan, 0, at});
    Play(0.06f);
    Input::Inject({InputEvent::Kind::TouchEnded, 0, at});
  }
  void Play(float seconds) {
    const int frames = static_cast<int>(seconds * 50);
    for (int i = 0; i < frames; ++i) {
      Input::BeginFrame();
      World::Get().Step(0.02f);
    }
  }

  // A returning player's store (the tutorial done) for a whole-game run, with extra keys.
  std::string ReturningPlayer(const std::string& name, const std::function<void()>& more = {}) {
    const std::string data = dir_.Join(name);
    EXPECT_TRUE(Prefs::Open(data));
    EncryptedPrefs::ResetCache();
    EncryptedPrefs::SetInt("guide", static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
    EncryptedPrefs::SetInt("guideTurnBack", 4);
    if (more) more();
    EncryptedPrefs::Save();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    return data;
  }
  static std::string Taps(const std::vector<std::pair<float, std::string>>& taps) {
    std::string out;
    for (const auto& [t, on] : taps)
      out += nlohmann::json{{"t", t}, {"touch", "tap"}, {"on", "Canvas/UIStageSelectPanel/" + on}}.dump() + "\n";
    return out;
  }

  test::TempDir dir_;
  std::vector<std::string> roots_, errors_, alerts_, events_;
  int sink_ = 0;
};
}  // namespace

TEST_F(StageSelectE2E, ATapOnTheMainMissionAndOnStartAsksForItsMapThroughTheSplashScene) {
  ConfigLoader loader;
  ASSERT_TRUE(loader.LoadNow());
  events_.clear();  // the first start's own events
  auto& profile = PlayerPersistentData::Instance();
  profile.SetGuideStep(21);  // past the tutorial
  profile.SetPower(5);
  GameObject::Create("Canvas")->AddComponent<Canvas>();
  UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
  Play(0.5f);
  auto* panel = dynamic_cast<UIStageSelectPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  ASSERT_NE(panel, nullptr);
  // A fresh profile: main mission 1, three side missions, the crush stage open.
  EXPECT_EQ(panel->stageMainItem->index->text(), "1");
  EXPECT_EQ(panel->textCrysh->text(), "1/1");
  int sides = 0;
  for (const auto& s : panel->zStageItems) sides += s->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(sides, 3);

  TapOn("Canvas/UIStageSelectPanel/Wheel/Place0/0");
  Play(1.5f);
  ASSERT_NE(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_EQ(ConfigClass::Text(GlobalStaticData::curStageConfig->id), "1");
  GameObject* title = GameObject::Find("Canvas/UIStageSelectPanel/CardHolder/StageCard/Header/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->text(), ConfigClass::Text(GlobalStaticData::curStageConfig->name));

  // Every stage the list can offer, on a button and on the card: its map ships, its picture,
  // difficulty frame and destination picture are in the atlas, its difficulty is known.
  UIStageItem* side = panel->zStageItems[0].get();
  int offered = 0;
  for (const auto& [id, stage] : GlobalStaticData::dicStages) {
    const int32_t type = StageSelectRules::TypeOf(*stage);
    if (type < 1 || type > 3) continue;
    ++offered;
    SCOPED_TRACE("stage " + id);
    EXPECT_TRUE(StageSelectRules::MapShipped(*stage, [](const std::string& map) {
      return Resources::Locate("Scenes/" + map, ".json").has_value();
    }));
    if (type == 2) {
      EXPECT_GE(StageSelectRules::DifficultyOf(*stage), 0);
    }
    side->OnSetStageData(stage);
    panel->stageDataPanel->InitStageData(stage);
  }
  EXPECT_GE(offered, 19);

  // The card's start button; the choice is still stage 1.
  TapOn("Canvas/UIStageSelectPanel/CardHolder/StageCard/PlayBtn");
  Play(0.2f);
  EXPECT_TRUE(alerts_.empty());
  EXPECT_EQ(GlobalStaticData::curSceneName, "city_harbor");
  EXPECT_EQ(events_, (std::vector<std::string>{"mission_enter_1"}));
  EXPECT_EQ(SceneManager::activeSceneName(), "Splash");

  EXPECT_TRUE(SpriteRegistry::missing().empty()) << SpriteRegistry::missing().front();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StageSelectE2E, InTheWholeGameACardClosedThenASideMissionStartedPlaysThatMissionsMap) {
  const std::string data = ReturningPlayer("player");
  // Taps on the buttons where the screen shows them: the main mission, the card's close button,
  // the side mission on the left of the wheel, the card's start button.
  const std::string script = dir_.Write("taps.jsonl", Taps({{1.0f, "Wheel/Place0/0"},
                                                            {2.4f, "CardHolder/StageCard/Close"},
                                                            {3.8f, "Wheel/Place1/1"},
                                                            {5.2f, "CardHolder/StageCard/PlayBtn"}}));
  const test::Outcome r = test::Launch("--headless --ui-script " + script + " --data-dir " + data);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> scenes;
  double leftMenuAt = -1;
  bool listShown = false, hudShown = false;
  for (const auto& e : test::EventLines(r.out)) {
    if (e.value("event", "") == "panel" && e.value("push", "") == "STAGESELECT_PANEL") listShown = true;
    if (e.value("event", "") == "panel" && e.value("push", "") == "GAME_PANEL" && leftMenuAt > 0) hudShown = true;
    if (e.value("event", "") != "scene") continue;
    scenes.push_back(e.value("scene", ""));
    if (scenes.size() > 1 && scenes[scenes.size() - 2] == "Main" && leftMenuAt < 0) leftMenuAt = e.value("t", 0.0);
  }
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(hudShown);  // the chosen stage is what the map's HUD opens with
  ASSERT_GE(scenes.size(), 5u) << r.out;
  EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 4),
            (std::vector<std::string>{"LoadingScene", "Splash", "Main", "Splash"}));
  // The closed card started nothing: the menu is left only after the last tap.
  EXPECT_GT(leftMenuAt, 5.2);

  // The start went to the analytics queue; the map played is that side mission's.
  const test::Outcome q = test::Launch("--analytics-dump --data-dir " + data);
  const std::string tag = "\"name\":\"submission_enter_";
  const size_t at = q.out.find(tag);
  ASSERT_NE(at, std::string::npos) << q.out;
  const std::string id = q.out.substr(at + tag.size(), q.out.find('"', at + tag.size()) - at - tag.size());
  EXPECT_EQ(q.out.find("mission_enter_1\""), std::string::npos) << "the closed card started its stage";
  std::string map;
  for (const auto& s : test::LoadShippedTable<ConfigStage>("ConfigStage")) {
    if (ConfigClass::Text(s->id) == id) {
      EXPECT_EQ(ConfigClass::Text(s->type), "2");
      map = ConfigClass::Text(s->map);
    }
  }
  EXPECT_EQ(scenes[4], map) << "stage " << id;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
}

TEST_F(StageSelectE2E, InTheWholeGameTheCrushStageStartedAMinuteAgoIsRefusedWithAnAlert) {
  const int64_t now = WallClock::TimeStamp(true);
  const std::string data = ReturningPlayer("crusher", [now] {
    EncryptedPrefs::SetInt("playerExp", 1000);  // not a first start
    EncryptedPrefs::SetInt("power", 3);
    EncryptedPrefs::SetLong("systime", now);
    EncryptedPrefs::SetLong("lastCryshTime", now - 60);
  });
  const std::string script =
      dir_.Write("crush.jsonl", Taps({{1.0f, "Wheel/Place4/4"}, {2.5f, "CardHolder/StageCard/PlayBtn"}}));
  const test::Outcome r = test::Launch("--headless --ui-script " + script + " --data-dir " + data);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> scenes;
  bool alert = false;
  for (const auto& e : test::EventLines(r.out)) {
    if (e.value("event", "") == "scene") scenes.push_back(e.value("scene", ""));
    if (e.value("event", "") == "panel" && e.value("push", "") == "ALERT_PANEL" && e.value("t", 0.0) >= 2.5) alert = true;
  }
  EXPECT_TRUE(alert) << r.out;
  // The menu stays: no stage was started, and the cooldown was not restarted.
  EXPECT_EQ(scenes.back(), "Main");
  const test::Outcome q = test::Launch("--analytics-dump --data-dir " + data);
  EXPECT_EQ(q.out.find("submission_enter_10001"), std::string::npos) << q.out;
}
