// A main stage played through the real panels, headless on the fixed clock: the shipped map with
// its canvas, the HUD and brake templates, the shipped tables. What the HUD's objects show is
// checked against the taxi itself; the arrival brings up the brake panel, taps on its button where
// the screen shows it run the needle, and the stage goes on to its game over. The crush stage
// shows its combos and ends by the HUD's clock; a normal stage left to run out of time is lost
// by it. A scripted run of the game taps the brake button by its path, on real seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/CalendarDay.h"
#include "core/ConfigLoader.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "flow/SoundManager.h"
#include "platform/Application.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UIBrakePanel.h"
#include "screens/UIGamePanel.h"
#include "support/Launch.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"
#include "world/RoadManager.h"

namespace fr {
namespace {

using M = Constant::MsgType;

// Stage 2 (city_downtown, one fare) reaches its destination with no input at all.
constexpr const char* kStage = "2";

class HudE2E : public ::testing::Test {
 protected:
  void SetUp() override { Load(kStage); }
  void Load(const std::string& stage) {
    Random::InitState(1);
    Application::SetStreamingAssetsPath(std::string(FR_BINARY_DIR) + "/assets");
    Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
    Application::SetPersistentDataPath(dir_.path());
    Prefs::Open(dir_.path());
    EncryptedPrefs::ResetCache();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    Renderer::Init({RenderMode::Null});
    Screen::SetSize(540, 960);
    ConfigLoader loader;
    ASSERT_TRUE(loader.LoadNow());
    SoundManager::Get().LoadSounds("SoundRes");
    // A player past the lessons (the turn-back one too) and the day of registration, as a
    // scripted run plays.
    PlayerPersistentData& profile = PlayerPersistentData::Instance();
    profile.SetGuideStep(static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
    profile.SetGuideTurnBack(3);
    profile.SetRegistDate(CalendarDay::At(std::chrono::system_clock::now() - std::chrono::hours(48)).ShortDate());
    GlobalStaticData::SetCurStageConfig(stage);
    ASSERT_TRUE(GlobalStaticData::curStageConfig);
    GlobalStaticData::curStateInfo = DynamicStageInfo{};
    World::Reset();
    Input::Reset();
    Time::SetTimeScale(1.0f);
    ASSERT_TRUE(SceneManager::LoadSceneNow(GlobalStaticData::curStageConfig->map.value_or("")));
  }
  void TearDown() override { Unload(); }
  void Unload() {
    World::Reset();
    Renderer::Shutdown();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
  }

  static void Frame() {
    Input::BeginFrame();
    World::Get().Step(0.02f);
  }
  template <class T>
  static T* Part(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // A finger down and up on the middle of the object as the screen shows it now.
  static void TapOn(const std::string& path) {
    auto* rt = Part<RectTransform>(path);
    ASSERT_NE(rt, nullptr) << path;
    const Rect b = rt->screenBounds();
    const Vector2 at{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
    Input::Inject({InputEvent::Kind::TouchBegan, 0, at});
    for (int i = 0; i < 3; ++i) Frame();
    Input::Inject({InputEvent::Kind::TouchEnded, 0, at});
    Frame();
  }

  test::TempDir dir_;
};

}  // namespace

TEST_F(HudE2E, TheHudFollowsTheTaxiAndTheBrakePanelTakesTapsOnItsButton) {
  Frame();  // the map wakes: the traffic makes the taxi, the canvas shows the HUD
  UIManager* ui = UIManager::GetInstance();
  ASSERT_TRUE(ui->IsCurrentPanel(UIPanelType::GAME_PANEL));
  auto* hud = dynamic_cast<UIGamePanel*>(ui->GetCurrentPanel());
  ASSERT_NE(hud, nullptr);
  PlayerDrive* drive = GameObject::Find("Taxi")->GetComponent<PlayerDrive>();
  auto* body = drive->GetComponent<Rigidbody>();
  RoadManager* roads = GameObject::Find("Road Network")->GetComponent<RoadManager>();
  // The template's objects, read as the screen shows them.
  const std::string h = "Canvas/UIGamePanel/";
  Text* speed = Part<Text>(h + "Bottom/Speed/Value");
  Text* clock = Part<Text>(h + "Top/play_left/Clock/Time");
  Text* coins = Part<Text>(h + "Top/play_left/Coins/Value");
  Image* nitro = Part<Image>(h + "Bottom/Nitro/Fill");
  ASSERT_TRUE(speed && clock && coins && nitro);
  EXPECT_EQ(coins->text(), "2000");
  EXPECT_EQ(Part<Text>(h + "StageInfo/Name")->text(), ConfigClass::Text(GlobalStaticData::curStageConfig->guest1_goal_name));

  std::string lastSpeed;
  float bodySpeedThen = 0;  // the taxi's own speed when it last reported one
  int speedChecks = 0, distanceChecks = 0, gaugeChecks = 0, clockChecks = 0;
  bool arrived = false, gameOver = false, gameOverShown = false;
  drive->uiSpeedDEl.Subscribe([&](M type, const std::string& text) {
    if (type == M::Speed) {
      lastSpeed = text;
      bodySpeedThen = body->velocity().magnitude();
    }
  });
  drive->onOutcome = [&](const TripOutcome& o) {
    arrived |= o.kind == TripOutcome::Kind::Arrive;
    if (o.kind == TripOutcome::Kind::GameOver) {
      gameOver = true;
      gameOverShown = o.shown;
    }
  };
  float lastClock = 1e9f;
  bool boosted = false;
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const float startCoins = profile.Coins();
  int staleCoins = 0;
  std::string firstStale;
  for (int f = 0; f < 4000 && !arrived; ++f) {
    Frame();
    // The coin counter is the player's balance, also after a coin picked up on the way.
    char balance[32];
    std::snprintf(balance, sizeof balance, "%.7g", static_cast<double>(profile.Coins()));
    if (coins->text() != balance && staleCoins++ == 0) firstStale = coins->text() + " for " + balance;
    if (drive->taxiState != Constant::TaxiState::Moving) continue;
    // The boost button fires the taxi's nitro once the gauge is full.
    if (!boosted && nitro->fillAmount() >= 1.0f && !drive->isDrift) {
      TapOn(h + "Bottom/BtnBoost");
      EXPECT_TRUE(drive->Engine()->IsSpeedUp());
      EXPECT_EQ(drive->LastRefusal(), nullptr);
      boosted = true;
      continue;
    }
    // The speed read-out: what the taxi said last, and near what the taxi did then.
    if (!lastSpeed.empty() && f % 25 == 0) {
      EXPECT_EQ(speed->text(), lastSpeed);
      EXPECT_NEAR(std::atof(speed->text().c_str()), bodySpeedThen, 2.0);
      ++speedChecks;
    }
    // The nitro gauge is the taxi's, every frame.
    EXPECT_NEAR(nitro->fillAmount(), std::min(1.0f, drive->NirVelue()), 1e-5f);
    ++gaugeChecks;
    // The countdown runs down with the game clock and shows the run's time.
    if (f % 50 == 0) {
      char want[32];
      std::snprintf(want, sizeof want, "%.2f", static_cast<double>(GlobalStaticData::curStateInfo.time));
      EXPECT_EQ(clock->text(), want);
      const float shown = static_cast<float>(std::atof(clock->text().c_str()));
      EXPECT_LT(shown, lastClock);
      lastClock = shown;
      ++clockChecks;
    }
    // The distance to the destination, in whichever colour the taxi's way calls for.
    Text* green = Part<Text>(h + "Bottom/play_mid/Distance/Green");
    Text* red = Part<Text>(h + "Bottom/play_mid/Distance/Red");
    Text* shownDistance = green ? green : red;
    if (shownDistance && roads->goEnd && f % 25 == 0) {
      const float d = Vector3::Distance(drive->transform()->position(), roads->goEnd->transform()->position());
      EXPECT_NEAR(std::atof(shownDistance->text().c_str()), d, 2.0) << shownDistance->text();
      ++distanceChecks;
    }
  }
  ASSERT_TRUE(arrived) << "the taxi never reached the destination";
  EXPECT_GT(profile.Coins(), startCoins) << "the drive picked up no coin";
  EXPECT_EQ(staleCoins, 0) << "frames the coin counter was behind the balance, first " << firstStale;
  EXPECT_TRUE(boosted);
  EXPECT_GE(speedChecks, 20);
  EXPECT_GE(clockChecks, 20);
  EXPECT_GE(distanceChecks, 20);
  EXPECT_GE(gaugeChecks, 1000);

  // The arrival: the brake panel over the HUD, which stays beneath, paused.
  ASSERT_TRUE(ui->IsCurrentPanel(UIPanelType::BRAKE_PANEL));
  ASSERT_EQ(ui->StackSnapshot().size(), 2u);
  EXPECT_EQ(ui->StackSnapshot()[0], hud);
  auto* brake = dynamic_cast<UIBrakePanel*>(ui->GetCurrentPanel());
  ASSERT_NE(brake, nullptr);
  const std::string b = "Canvas/UIBrakePanel/";
  Transform* needle = GameObject::Find(b + "Gauge/Pivot/Needle")->transform();
  const auto needleAngle = [&] {
    const float z = needle->localRotation().eulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  };
  Frame();
  EXPECT_NEAR(needleAngle(), -50.0f, 0.5f);
  // Taps where the button is drawn, in the slow motion: each one a step of the needle.
  for (const int want : {-30, -10, 10}) {
    TapOn(b + "BtnBrake");
    EXPECT_EQ(brake->angle(), want);
    for (int i = 0; i < 25; ++i) Frame();  // 0.5 s of real time
    EXPECT_NEAR(needleAngle(), static_cast<float>(want), 1.0f);
  }
  EXPECT_LT(Time::timeScale(), 1.0f) << "the taps came inside the arrival's slow motion";
  // A tap beside the button does nothing.
  const Rect bounds = Part<RectTransform>(b + "BtnBrake")->screenBounds();
  Input::Inject({InputEvent::Kind::TouchBegan, 0, {bounds.x - 30, bounds.y + bounds.height * 0.5f}});
  Frame();
  Input::Inject({InputEvent::Kind::TouchEnded, 0, {bounds.x - 30, bounds.y + bounds.height * 0.5f}});
  Frame();
  EXPECT_EQ(brake->angle(), 10);

  // The one fare delivered: the stage ends with its game over.
  for (int f = 0; f < 600 && !gameOver; ++f) Frame();
  ASSERT_TRUE(gameOver);
  const bool overTemplate = Resources::Locate(std::string(UIManager::kPanelFolder) + ui->PathOf(UIPanelType::GAME_OVER_PANEL), ".json").has_value();
  EXPECT_EQ(gameOverShown, overTemplate);
  if (overTemplate) {
    EXPECT_TRUE(ui->IsCurrentPanel(UIPanelType::GAME_OVER_PANEL));
  }
  EXPECT_FALSE(hud->timing()) << "the arrival stopped the clock";
}

TEST_F(HudE2E, InTheCrushStageTheHudShowsTheCombosAndItsCountdownEndsTheRun) {
  Unload();
  Load("10001");
  Frame();
  PlayerDrive* drive = GameObject::Find("Taxi")->GetComponent<PlayerDrive>();
  const std::string h = "Canvas/UIGamePanel/";
  RectTransform* slide = Part<RectTransform>(h + "StageInfo");
  ASSERT_NE(slide, nullptr);
  const float slideHidden = slide->anchoredPosition.x;
  int crashes = 0, shownRight = 0;
  bool arrived = false;
  float arrivedAt = -1;
  std::string pendingKind;
  drive->onOutcome = [&](const TripOutcome& o) {
    if (o.kind == TripOutcome::Kind::Combo && o.name == "cc") pendingKind = o.name;
    if (o.kind == TripOutcome::Kind::Arrive && !arrived) {
      arrived = true;
      arrivedAt = Time::time();
    }
  };
  // The crush demo's one move: a held drift at 28 s keeps the taxi off the scrap yard.
  const Vector2 hold{270.0f * Screen::width() / 1080.0f, 1000.0f * Screen::height() / 1920.0f};
  for (int f = 0; f < 4000 && !arrived; ++f) {
    if (std::fabs(Time::time() - 28.0f) < 0.01f) Input::Inject({InputEvent::Kind::TouchBegan, 0, hold});
    if (std::fabs(Time::time() - 29.8f) < 0.01f) Input::Inject({InputEvent::Kind::TouchEnded, 0, hold});
    Frame();
    EXPECT_FLOAT_EQ(slide->anchoredPosition.x, slideHidden) << "no intro slide in the crush stage";
    if (pendingKind.empty()) continue;
    // A car sent flying: the combo badge of its kind, the count, the gold it brought.
    ++crashes;
    GameObject* combo = GameObject::Find(h + "Combo");
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(GameObject::Find(h + "Combo/cc"), nullptr);
    Text* count = Part<Text>(h + "Combo/Star/Count");
    ASSERT_NE(count, nullptr);
    shownRight += count->text() == std::to_string(GlobalStaticData::comboCount);
    EXPECT_NE(GameObject::Find(h + "GoldGet/Value"), nullptr);
    pendingKind.clear();
  }
  ASSERT_TRUE(arrived);
  EXPECT_GE(crashes, 1);
  EXPECT_EQ(shownRight, crashes);
  // The clock ran out (60 s from the boost at 1 s) and ended the run as a completed one.
  EXPECT_NEAR(arrivedAt, 61.0f, 0.1f);
  EXPECT_EQ(Part<Text>(h + "Top/play_left/Clock/Time")->text(), "0.00");
  EXPECT_EQ(GameObject::Find(h + "Bottom/play_mid/Distance"), nullptr) << "no distance in the crush stage";
}

TEST_F(HudE2E, WhenTheHudsClockRunsOutANormalStageIsLost) {
  Unload();
  Load("1");  // driven straight on, the taxi never finds its destination
  Frame();
  UIManager* ui = UIManager::GetInstance();
  PlayerDrive* drive = GameObject::Find("Taxi")->GetComponent<PlayerDrive>();
  Text* clock = Part<Text>("Canvas/UIGamePanel/Top/play_left/Clock/Time");
  ASSERT_NE(clock, nullptr);
  std::string clockAtTimeOut;
  bool over = false;
  int timeOuts = 0;
  drive->onOutcome = [&](const TripOutcome& o) {
    timeOuts += o.kind == TripOutcome::Kind::TimeOver;
    over |= o.kind == TripOutcome::Kind::GameOver;
  };
  for (int f = 0; f < 4000 && !over; ++f) {
    const int before = timeOuts;
    Frame();
    if (before == 0 && timeOuts == 1) clockAtTimeOut = clock->text();
  }
  ASSERT_TRUE(over);
  EXPECT_EQ(timeOuts, 1);
  // The run ended in the frame the clock showed nothing left, and it stayed there.
  EXPECT_EQ(clockAtTimeOut, "0.00");
  EXPECT_EQ(clock->text(), "0.00");
  EXPECT_FALSE(ui->IsCurrentPanel(UIPanelType::BRAKE_PANEL));
  EXPECT_FALSE(GlobalStaticData::curStateInfo.bSuccess);
}

TEST(HudScriptE2E, ScriptedTapsOnTheBrakeButtonByItsPathRunTheNeedleOnRealTime) {
  test::TempDir dir;
  // The arrival comes at 61.84 s; from then the game runs at a fifth of real time for 2 s.
  std::string script = "# the brake button, tapped by name during the arrival's slow motion\n";
  for (int i = 0; i < 6; ++i) {
    script += "{\"rt\": " + std::to_string(62.0 + 0.25 * i) + ", \"touch\": \"tap\", \"on\": \"Canvas/UIBrakePanel/BtnBrake\"}\n";
  }
  script += "{\"rt\": 62.1, \"touch\": \"tap\", \"on\": \"Canvas/UIBrakePanel/NoSuchButton\"}\n";
  script += "{\"t\": 5.0, \"touch\": \"tap\", \"on\": \"Canvas/UIBrakePanel/BtnBrake\"}\n";
  const std::string file = dir.Join("brake.jsonl");
  std::ofstream(file) << script;
  const auto r = test::Launch(std::string("--headless --stage ") + kStage + " --script " + file + " --data-dir " + dir.path());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  std::vector<int> needle;
  int placed = 0;
  std::vector<std::string> refused;
  double arrivedAt = -1, overAt = -1;
  for (const auto& e : test::EventLines(r.out)) {
    const std::string kind = e.value("event", "");
    if (kind == "brake") needle.push_back(e.value("needle", 0));
    if (kind == "arrive") arrivedAt = e.value("t", 0.0);
    if (kind == "gameOver") overAt = e.value("t", 0.0);
    if (kind == "touch" && e.contains("at")) {
      ++placed;
      // The button's middle on the 1080x1920 screen, where its template puts it.
      EXPECT_NEAR(e["at"][0].get<double>(), 540.0, 1.0);
      EXPECT_NEAR(e["at"][1].get<double>(), 440.0, 1.0);
    }
    if (kind == "touch" && e.contains("refused")) refused.push_back(e.value("on", "") + ": " + e.value("refused", ""));
  }
  ASSERT_GT(arrivedAt, 0) << r.out;
  // Five steps to the top; the sixth tap only presses the button.
  EXPECT_EQ(needle, (std::vector<int>{-30, -10, 10, 30, 50}));
  EXPECT_EQ(placed, 6);
  // Before the arrival there is no brake button; a name that is nowhere is refused too.
  EXPECT_EQ(refused, (std::vector<std::string>{"Canvas/UIBrakePanel/BtnBrake: no such object is shown",
                                                "Canvas/UIBrakePanel/NoSuchButton: no such object is shown"}));
  EXPECT_GT(overAt, arrivedAt);
}

}  // namespace fr
