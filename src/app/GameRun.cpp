#include "app/GameRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FramePacer.h"
#include "app/FrameSteps.h"
#include "app/GameOverView.h"
#include "app/GameName.h"
#include "app/RunDisplay.h"
#include "app/ScriptedTouches.h"
#include "app/ShownButtons.h"
#include "app/StageTrace.h"
#include "app/TaxiEvents.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "flow/GuideManager.h"
#include "flow/StartManager.h"
#include "platform/Application.h"
#include "platform/FileReader.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/roads/Road.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "screens/AlertPanel.h"
#include "screens/MainSceneUI.h"
#include "screens/UIQuestPanel.h"
#include "screens/UITopPanel.h"
#include "screens/UiQuestItem.h"
#include "screens/UICarSelectPanel.h"
#include "screens/UIBrakePanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPanelType.h"

namespace fr {

namespace {
using json = nlohmann::json;
constexpr float kFixedFrame = 0.02f;

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

void Emit(json j) {
  j["t"] = Round2(Time::time());
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}

bool ReadTouches(const std::string& file, ScriptedTouches& touches, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "the script " + file + (std::filesystem::exists(file, ec) ? " is not a file" : " does not exist");
    return false;
  }
  std::ifstream in(file);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("touch")) {
      error = file + ":" + std::to_string(n) + ": expected a touch, {\"t\": seconds, \"touch\": \"tap\", ...}";
      return false;
    }
    if (!touches.Add(j, error)) {
      error = file + ":" + std::to_string(n) + ": " + error;
      return false;
    }
  }
  if (in.bad()) {
    error = "cannot read the script " + file;
    return false;
  }
  return true;
}

// The panel stack of the scene's manager, bottom to top, without making one where the scene
// has none.
std::vector<UIPanelType> PanelStack() {
  std::vector<UIPanelType> out;
  GameObject* go = GameObject::Find("UIManager");
  UIManager* ui = go ? go->GetComponent<UIManager>() : nullptr;
  if (!ui) return out;
  for (BasePanel* p : ui->StackSnapshot()) {
    if (p) out.push_back(p->panelType);
  }
  return out;
}

// What the menu's top bar shows, as a player reads it: coins, lit fuel marks, name; null when
// the scene has no top bar up.
json TopBarShown() {
  GameObject* go = GameObject::Find("UIManager");
  UIManager* ui = go ? go->GetComponent<UIManager>() : nullptr;
  auto* bar = ui ? dynamic_cast<UITopPanel*>(ui->TopPanel()) : nullptr;
  if (!bar || !bar->gameObject()->activeInHierarchy()) return nullptr;
  int lit = 0;
  for (Image* m : bar->powerImages) lit += (m && m->gameObject()->activeInHierarchy()) ? 1 : 0;
  return {{"event", "topBar"},
          {"coins", bar->coinText ? bar->coinText->text() : ""},
          {"fuel", lit},
          {"name", bar->playerNameText ? bar->playerNameText->text() : ""},
          {"raised", bar->lastType()}};
}

// What the garage shows while it is the current panel: the car in the middle, its level, whether
// it is owned, and its button's text and state; null elsewhere.
json GarageView() {
  GameObject* go = GameObject::Find("UIManager");
  UIManager* ui = go ? go->GetComponent<UIManager>() : nullptr;
  const auto* garage = ui ? dynamic_cast<const UICarSelectPanel*>(ui->GetCurrentPanel()) : nullptr;
  const auto* car = garage ? PlayerPersistentData::Instance().GetPlayerData(garage->shownCarId()) : nullptr;
  if (!car) return nullptr;
  json j = {{"event", "garage"}, {"car", car->carId}, {"lv", car->lv}, {"owned", car->locked == 1}};
  if (garage->txtTip && garage->txtTip->gameObject()->activeInHierarchy()) j["offer"] = garage->txtTip->text();
  if (garage->txtBtn) j["button"] = garage->txtBtn->text();
  if (garage->btnUp) j["usable"] = garage->btnUp->interactable;
  return j;
}

// How a stage played in the whole game ends, in the stage run's words: each arrival and time-out,
// the game over with the pay, and the game-over screen as the player reads it. The listener
// captures nothing, so it may outlive this run on a taxi not yet destroyed.
void WatchStage(PlayerDrive& drive) {
  drive.onOutcome = [](const TripOutcome& o) {
    using K = TripOutcome::Kind;
    switch (o.kind) {
      case K::Arrive: Emit({{"event", "arrive"}, {"guest", o.guest + 1}}); break;
      case K::TimeOver: Emit({{"event", "timeOver"}, {"guest", o.guest + 1}}); break;
      case K::ReBoost: Emit({{"event", "reBoost"}, {"guest", o.guest + 1}}); break;
      case K::GameOver: {
        const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
        Emit({{"event", "gameOver"},
              {"stage", GlobalStaticData::curStageConfig && GlobalStaticData::curStageConfig->id
                            ? *GlobalStaticData::curStageConfig->id
                            : std::string()},
              {"rank", o.rank},
              {"success", o.success},
              {"guests", o.guest + 1},
              {"totalCoin", run.totalCoin}});
        if (o.shown) {
          if (json panel = GameOverView::Line(run.bSuccess); !panel.is_null()) Emit(std::move(panel));
        }
        break;
      }
      default: break;
    }
  };
}

// A map scene: one that plays a stage (not the loading, splash or menu scene).
bool inGameScene(const std::string& scene) {
  return !scene.empty() && scene != "LoadingScene" && scene != "Splash" && scene != "Main";
}

// The map's taxi, told as it changes.
struct TaxiWatch {
  Ref<PlayerDrive> drive;
  TaxiEvents events{Emit};

  void Tell() {
    const PlayerDrive* d = drive.get();
    if (const TaxiEngine* engine = d ? d->Engine() : nullptr) events.All(*d, *engine);
  }
};

timespec WallNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}
}  // namespace

void GameRun::MarkTutorialDone() {
  EncryptedPrefs::SetInt("guide", static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
  EncryptedPrefs::SetInt("guideTurnBack", 4);
  EncryptedPrefs::Save();
}

void GameRun::MakeDemoProfile() {
  MarkTutorialDone();
  // Past the first start, which would grant its own coins over the savings.
  EncryptedPrefs::SetInt("playerExp", 1000);
  EncryptedPrefs::SetFloat("coins", kDemoCoins);
  EncryptedPrefs::SetInt("power", 5);
  EncryptedPrefs::Save();
}

struct GameRun::Live {
  bool window = false;
  bool events = false;  // the event lines are printed (headless, or a window with --events)
  ScriptedTouches touches;
  int scenes = 0, watchedScene = 0;
  std::string scene;
  int hook = 0;
  float runStart = 0;
  float endAt = -1;
  float arrivedAt = -1;
  bool menuTold = false, readyTold = false, shot = false, stuck = false;
  int frames = 0;
  json topBar;
  json garage;
  json buttons;
  float coins = 0;
  int32_t power = 0;
  int32_t needle = -1;
  bool profileSeen = false;
  bool panelWatched = false;
  FramePacer pacer;
  TaxiWatch taxi;
  std::optional<FrameSteps> steps;

  ~Live() {
    if (panelWatched) UIManager::onPanelChange = nullptr;  // it holds this run's state
  }
};

GameRun::GameRun(const Options& opt) : opt_(opt) {}
GameRun::~GameRun() = default;

int GameRun::Run(bool window) {
  if (auto rc = Start(window)) return *rc;
  return RunToEnd();
}

std::optional<int> GameRun::Start(bool window) {
  live_ = std::make_unique<Live>();
  Live* L = live_.get();
  L->window = window;
  L->steps.emplace(opt_);
  L->events = !window || opt_.events;
  std::string error;
  if (!opt_.uiScript.empty() && !ReadTouches(opt_.uiScript, L->touches, error)) {
    std::fprintf(stderr, "farerush: %s\n", error.c_str());
    return 2;
  }
  // With GL the atlas pages are decoded in full; that overlaps opening the context.
  if (window || !opt_.screenshot.empty() || (opt_.bench && !opt_.headless)) {
    SpriteRegistry::SetScreenScale(AtlasScaleFor(opt_.windowWidth, opt_.windowHeight));
    SpriteRegistry::PrefetchAtlas();
  }
  if (const int rc = OpenRunDisplay(opt_, window); rc != 0) return rc;

  // Headless runs are on the fixed clock: reads and scene parses end within the frame that asks
  // for them, so a run takes the same frames on every machine.
  FileReader::SetBlocking(!window);
  SceneManager::SetBlockingLoads(!window);
  World::Reset();
  Time::SetTimeScale(1.0f);
  const bool bench = opt_.bench;
  L->hook = SceneManager::AddSceneLoadedHook([L, bench](const std::string& name) {
    ++L->scenes;
    L->scene = name;
    if (bench) {
      const timespec t = WallNow();
      std::fprintf(stderr, "scene %s at %lld.%09ld s\n", name.c_str(), static_cast<long long>(t.tv_sec), t.tv_nsec);
    }
    if (!L->events) return;
    Emit({{"event", "scene"}, {"scene", name}});
    // A map scene plays the selected stage.
    const auto& stage = GlobalStaticData::curStageConfig;
    if (name != "LoadingScene" && name != "Splash" && name != "Main" && stage && stage->id) {
      Emit({{"event", "stage"}, {"stage", *stage->id}, {"map", stage->map.value_or("")}});
    }
  });
  // The menu hands the tutorial its lesson when it starts; each step shown and ended is a line.
  MainSceneUI::resumeGuide = &GuideManager::ResumeInMenu;
  if (L->events) GuideManager::onReport = [](const GuideManager::Report& r) { Emit(r.Line()); };
  // Panel pushes and pops as they happen, on every scene's panel manager.
  UIManager::onPanelChange = [L](const UIManager::PanelChange& c) {
    if (!L->events) return;
    const std::string type(UIPanelTypeName(c.type));
    if (c.push) {
      Emit({{"event", "panel"}, {"push", type}, {"replace", c.replace}});
    } else {
      Emit({{"event", "panel"}, {"back", type}});
    }
  };
  L->panelWatched = true;
  // Taps on a named object: where they landed, or why they could not be made.
  L->touches.onPlaced = [](const std::string& on, float x, float y) {
    Emit({{"event", "touch"}, {"on", on}, {"at", {Round2(x), Round2(y)}}});
  };
  L->touches.picker = [](int width, int height) {
    std::vector<std::pair<std::string, Vector2>> out;
    for (const ShownButton& b : ShownButtons::List(width, height)) {
      out.push_back({b.path, {b.screen.x + b.screen.width * 0.5f, b.screen.y + b.screen.height * 0.5f}});
    }
    return out;
  };
  L->touches.onRefused = [](const std::string& on, const char* why) {
    Emit({{"event", "touch"}, {"on", on}, {"refused", why}});
  };
  // "rt" touches count real seconds from here, where the game clock starts too.
  L->runStart = Time::unscaledTime();
  // The quest list as the player sees it, each time it is drawn anew.
  if (L->events) {
    UIQuestPanel::onListShown = [](const UIQuestPanel& panel) {
      json rows = json::array();
      for (UiQuestItem* row : panel.Rows()) rows.push_back({{"quest", row->questId()}, {"state", row->state()}});
      Emit({{"event", "quests"}, {"tab", panel.type == 1 ? "daily" : "main"}, {"rows", std::move(rows)}});
    };
  }
  // Every alert's words as the player reads them.
  if (L->events) AlertPanel::onShown = [](const std::string& text) { Emit({{"event", "alert"}, {"text", text}}); };
  StartManager::Initialize();

  // Without a frame count: to the end of the script and 5 s more; with no script, until the
  // first scene after the loading and splash screens has been up for 2 s.
  const ScriptedTouches& touches = L->touches;
  const float scriptEnd = touches.pending() == 0 ? -1.0f : std::max(touches.lastTime(), touches.lastRealTime()) + 5.0f;
  // A screenshot waits for its moment.
  L->endAt = opt_.frames >= 0            ? opt_.frames * kFixedFrame
             : !opt_.screenshot.empty() ? std::max(scriptEnd, (opt_.screenshotAtReal >= 0 ? opt_.screenshotAtReal : opt_.screenshotAt) + 0.1f)
                                        : scriptEnd;
  return std::nullopt;
}

void GameRun::Observe() {
  Live* L = live_.get();
  if (opt_.listButtons) {
    const float sx = ScriptedTouches::kReferenceWidth / static_cast<float>(Screen::width());
    const float sy = ScriptedTouches::kReferenceHeight / static_cast<float>(Screen::height());
    json paths = json::array(), shown = json::array();
    for (const ShownButton& b : ShownButtons::List(Screen::width(), Screen::height())) {
      paths.push_back(b.path);
      shown.push_back({{"on", b.path},
                       {"rect", {Round2(b.screen.x * sx), Round2(b.screen.y * sy), Round2(b.screen.width * sx),
                                 Round2(b.screen.height * sy)}}});
    }
    if (paths != L->buttons) {
      L->buttons = std::move(paths);
      Emit({{"event", "buttons"}, {"scene", L->scene}, {"shown", std::move(shown)}});
    }
  }
  if (json bar = TopBarShown(); bar != L->topBar) {
    L->topBar = bar;
    if (!bar.is_null()) Emit(bar);
  }
  if (json view = GarageView(); view != L->garage) {
    L->garage = view;
    if (!view.is_null()) Emit(std::move(view));
  }
  // The brake mini-game's needle, a step per tap on its button, while its panel is on top.
  if (GameObject* uiGo = inGameScene(L->scene) ? GameObject::Find("UIManager") : nullptr) {
    UIManager* ui = uiGo->GetComponent<UIManager>();
    if (const auto* brake = ui ? dynamic_cast<const UIBrakePanel*>(ui->GetCurrentPanel()) : nullptr; brake && brake->angle() != L->needle) {
      L->needle = brake->angle();
      Emit({{"event", "brake"}, {"needle", L->needle}});
    }
  }
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.IsLoaded()) {
    if (!L->profileSeen || profile.Coins() != L->coins) Emit({{"event", "coins"}, {"coins", profile.Coins()}});
    if (!L->profileSeen || profile.Power() != L->power) Emit({{"event", "fuel"}, {"fuel", profile.Power()}});
    L->coins = profile.Coins();
    L->power = profile.Power();
    L->profileSeen = true;
  }
  const bool inGame = !L->scene.empty() && L->scene != "LoadingScene" && L->scene != "Splash";
  // The map's taxi is made when the map wakes up: watched from the first frame it is there.
  if (inGameScene(L->scene) && L->watchedScene != L->scenes) {
    GameObject* taxi = GameObject::Find("Taxi");
    if (PlayerDrive* drive = taxi ? taxi->GetComponent<PlayerDrive>() : nullptr) {
      WatchStage(*drive);
      L->watchedScene = L->scenes;
      L->taxi = TaxiWatch();
      L->taxi.drive = drive;
    }
  }
  if (inGameScene(L->scene)) L->taxi.Tell();
  if (inGame && L->arrivedAt < 0) L->arrivedAt = Time::time();
  if (!L->menuTold && L->scene == "Main" && (!L->topBar.is_null() || !PanelStack().empty())) {
    // The first frame of the menu that takes taps: its first panel or its top bar is up.
    L->menuTold = true;
    if (opt_.bench) {
      const timespec t = WallNow();
      std::fprintf(stderr, "main menu interactive at %lld.%09ld s (frame %d)\n", static_cast<long long>(t.tv_sec),
                   t.tv_nsec, L->frames);
    }
  }
  // A window's first frame that takes taps: the menu's, or a map's (the tutorial's first start)
  // once its taxi is there.
  if (L->window && !L->readyTold && (L->menuTold || (L->watchedScene == L->scenes && L->watchedScene > 0))) {
    L->readyTold = true;
    Emit({{"event", "ready"}, {"scene", L->scene}, {"frames", L->frames},
          {"rt", Round2(Time::unscaledTime() - L->runStart)}});
  }
}

bool GameRun::Frame() {
  Live* L = live_.get();
  if (L->window) {
    L->touches.InjectDue(Time::time(), Time::unscaledTime() - L->runStart, Screen::width(), Screen::height());
    Input::BeginFrame();
    if (Input::quitRequested() || Application::isQuitRequested()) return false;
    World::Get().Step(L->pacer.BeginFrame());
    Renderer::Render();
    L->pacer.EndFrame();
    ++L->frames;
    if (L->events) Observe();
    return !(opt_.frames >= 0 && L->frames >= opt_.frames);
  }
  L->touches.InjectDue(Time::time(), Time::unscaledTime() - L->runStart, Screen::width(), Screen::height());
  Input::BeginFrame();
  World::Get().Step(L->steps->Next());
  Renderer::Render();
  ++L->frames;
  Observe();
  // Due by game time (--at) or, for a paused game, by real time since the launch (--at-rt).
  const bool shotDue = opt_.screenshotAtReal >= 0 ? Time::unscaledTime() - L->runStart + 1e-4f >= opt_.screenshotAtReal
                                                  : Time::time() + 1e-4f >= opt_.screenshotAt;
  if (!opt_.screenshot.empty() && shotDue) {
    const bool ok = Screenshot::Capture(opt_.screenshot);
    Emit({{"event", "screenshot"}, {"file", opt_.screenshot}, {"ok", ok}});
    L->shot = ok;
    return false;
  }
  if (Application::isQuitRequested()) return false;
  if (L->endAt >= 0) {
    if (Time::time() + 1e-4f >= L->endAt) return false;
    // A game left paused holds its clock: the end comes by the real clock then, once no touch
    // is left (a touch timed by the game clock would never come while it stands still).
    if (Time::timeScale() == 0.0f && L->touches.pending() == 0 &&
        Time::unscaledTime() - L->runStart + 1e-4f >= L->endAt) {
      return false;
    }
  } else if (L->arrivedAt >= 0 && Time::time() >= L->arrivedAt + 2.0f) {
    return false;
  } else if (opt_.bench && L->menuTold) {
    return false;
  } else if (Time::time() > 120.0f) {
    std::fprintf(stderr, "farerush: the game did not get past the loading screens in 120 s (see the log)\n");
    L->stuck = true;
    return false;
  }
  return true;
}

int GameRun::Finish() {
  Live* L = live_.get();
  SceneManager::RemoveHook(L->hook);
  GuideManager::onReport = nullptr;
  UIQuestPanel::onListShown = nullptr;
  AlertPanel::onShown = nullptr;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (!L->window) {
    Emit({{"event", "summary"},
          {"scene", L->scene},
          {"scenes", L->scenes},
          {"frames", L->frames},
          {"panels", [&] {
             json a = json::array();
             for (UIPanelType p : PanelStack()) a.push_back(std::string(UIPanelTypeName(p)));
             return a;
           }()},
          {"coins", profile.Coins()},
          {"fuel", profile.Power()}});
  }
  // The application's quit: the gameplay manager's hook stamps and saves the profile.
  const bool failedShot = !opt_.screenshot.empty() && !L->shot;
  World::Reset();
  if (L->window) AudioSystem::Shutdown();
  Renderer::Shutdown();
  UIManager::onPanelChange = nullptr;
  L->panelWatched = false;
  if (failedShot) {
    std::fprintf(stderr, "farerush: the screenshot at --at %.2f was not taken\n", opt_.screenshotAt);
    return 1;
  }
  return L->scene.empty() || L->stuck ? 1 : 0;
}

}  // namespace fr
