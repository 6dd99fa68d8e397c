#include "app/StageRun.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FramePacer.h"
#include "app/GameOverView.h"
#include "app/FrameStats.h"
#include "app/FrameSteps.h"
#include "app/GameName.h"
#include "app/RunDisplay.h"
#include "app/ScriptedTouches.h"
#include "app/StageTrace.h"
#include "app/TaxiEvents.h"
#include "core/CalendarDay.h"
#include "core/ConfigLoader.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/PlayerDrive.h"
#include "driving/PlayerListen.h"
#include "driving/TaxiEngine.h"
#include "flow/AtlasPages.h"
#include "flow/GuideManager.h"
#include "flow/SoundManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIBrakePanel.h"
#include "screens/UIGameOverPanel.h"
#include "screens/UIGamePanel.h"
#include "ui/UIManager.h"
#include "world/RoadManager.h"
#include "world/TrafficManager.h"

namespace fr {

namespace {
using json = nlohmann::json;

const char* MsgName(Constant::MsgType m) {
  static const char* names[] = {"Speed",       "NirTime",      "GameCoin",     "Combo",       "Timing",  "AddTiming",
                                "StopTiming",  "SetTarget",    "ShowDistance", "HideDistance", "SetDistance", "SetGo"};
  const int i = static_cast<int>(m);
  return i >= 0 && i < 12 ? names[i] : "?";
}

struct Action {
  float t = 0;
  std::string send;
  std::vector<json> args;
};

// What a script may send: the player's own moves, with the arguments the gestures give them.
// Everything else on the taxi (time scale, start position, path set-up, ...) is the game's own
// business; sent from outside it could put the taxi where no player could.
struct ScriptAction {
  const char* name;
  int bools;  // the number of arguments, all true or false
  const char* args;
};
constexpr ScriptAction kScriptActions[] = {
    {"ChangeLine", 2, "[left, undo]"}, {"Drift", 1, "[left]"}, {"CancelDrift", 0, "none"},
    {"TurnBack", 0, "none"},           {"SpeedUp", 0, "none"},
};

std::string CheckAction(const Action& a) {
  for (const ScriptAction& s : kScriptActions) {
    if (a.send != s.name) continue;
    bool ok = static_cast<int>(a.args.size()) == s.bools;
    for (const json& v : a.args) ok = ok && v.is_boolean();
    if (ok) return {};
    return "\"" + a.send + "\" takes " + (s.bools ? std::to_string(s.bools) + " true/false arguments " : "no arguments") +
           (s.bools ? s.args : "");
  }
  std::string names;
  for (const ScriptAction& s : kScriptActions) names += std::string(names.empty() ? "" : ", ") + s.name;
  return "\"" + a.send + "\" is not a player action (a script may send " + names + ")";
}

bool ReadScript(const std::string& file, std::vector<Action>& out, ScriptedTouches& touches, std::string& error) {
  // A folder opens as an empty stream, which would read as a script of no actions.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "the script " + file + (std::filesystem::exists(file, ec) ? " is not a file" : " does not exist");
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the script " + file;
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object() && j.contains("touch")) {
      if (!touches.Add(j, error)) {
        error = file + ":" + std::to_string(n) + ": " + error;
        return false;
      }
      continue;
    }
    if (j.is_discarded() || !j.is_object() || !j.contains("t") || !j["t"].is_number() || !j.contains("send") ||
        !j["send"].is_string()) {
      error = file + ":" + std::to_string(n) + ": expected {\"t\": seconds, \"send\": \"Method\", \"args\": [...]}";
      return false;
    }
    Action a;
    a.t = j["t"].get<float>();
    a.send = j["send"].get<std::string>();
    if (j.contains("args")) {
      if (!j["args"].is_array()) {
        error = file + ":" + std::to_string(n) + ": \"args\" must be an array";
        return false;
      }
      for (auto& v : j["args"]) a.args.push_back(v);
    }
    if (const std::string bad = CheckAction(a); !bad.empty()) {
      error = file + ":" + std::to_string(n) + ": " + bad;
      return false;
    }
    out.push_back(std::move(a));
  }
  if (in.bad()) {
    error = "cannot read the script " + file;
    return false;
  }
  std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.t < y.t; });
  return true;
}

// The nearest double to v written with the unit's decimals, so the JSON shows 6.64, not
// 6.640000000000001.
double Round(double v, double unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", unit < 0.05 ? 2 : 1, std::round(v / unit) * unit);
  return std::strtod(buf, nullptr);
}

// Lines written by Emit (HUD lines are not counted): a frame that wrote one is not steady.
int g_eventLines = 0;

void Emit(json j) {
  ++g_eventLines;
  j["t"] = Round(Time::time(), 0.01);
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}

// HUD lines come several times a second, so they are written straight out, without a JSON
// object or any heap use, in the form Emit gives them: the keys in order, the time as the
// shortest decimal (with ".0" when whole), the text escaped.
void EmitHud(const char* type, std::string_view text) {
  char t[32];
  auto r = std::to_chars(t, t + sizeof t - 3, Round(Time::time(), 0.01));
  if (std::string_view(t, static_cast<size_t>(r.ptr - t)).find_first_of(".e") == std::string_view::npos) {
    *r.ptr++ = '.';
    *r.ptr++ = '0';
  }
  *r.ptr = '\0';
  std::fputs("{\"event\":\"hud\",\"t\":", stdout);
  std::fputs(t, stdout);
  std::fputs(",\"text\":\"", stdout);
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      std::fputc('\\', stdout);
      std::fputc(c, stdout);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::fprintf(stdout, "\\u%04x", static_cast<unsigned>(c));
    } else {
      std::fputc(c, stdout);
    }
  }
  std::fprintf(stdout, "\",\"type\":\"%s\"}\n", type);
  std::fflush(stdout);
}

// Desktop keys for the taxi's moves until the touch gestures exist: arrows left/right change
// lane, A or D held drifts left or right through the next crossing, down turns back, up fires
// nitro. (Space is the developers' camera-shake key, which the taxi's controller reads itself.)
void KeyboardDriving(GameObject* taxi) {
  if (Input::GetKeyDown(KeyCode::LeftArrow)) taxi->SendMessage("ChangeLine", {true, false});
  if (Input::GetKeyDown(KeyCode::RightArrow)) taxi->SendMessage("ChangeLine", {false, false});
  if (Input::GetKeyDown(KeyCode::A)) taxi->SendMessage("Drift", {true});
  if (Input::GetKeyDown(KeyCode::D)) taxi->SendMessage("Drift", {false});
  if (Input::GetKeyUp(KeyCode::A) || Input::GetKeyUp(KeyCode::D)) taxi->SendMessage("CancelDrift");
  if (Input::GetKeyDown(KeyCode::DownArrow)) taxi->SendMessage("TurnBack");
  if (Input::GetKeyDown(KeyCode::UpArrow)) taxi->SendMessage("SpeedUp");
}
}  // namespace

// The run's state between frames, and the steps over it. Everything the run's listeners (panel
// changes, scene requests, HUD messages, trip outcomes) touch lives here, so they stay valid
// from frame to frame whoever calls the frames.
struct StageRun::Live {
  const Options& opt_;
  bool window = false;
  std::vector<Action> script;
  ScriptedTouches touches;
  std::string error;
  float end = 0;
  bool shot = false;
  ConfigLoader loader;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  int32_t guideStep = 0;
  int32_t guideTurnBack = 0;
  bool lessonsStoodIn = false;
  std::string registDate;
  bool panelWatched = false, sceneHooked = false;
  Ref<UIGamePanel> gamePanel;
  Ref<UIBrakePanel> brakePanel;
  int needle = -50;  // the brake needle's angle last printed
  float runStart = 0;
  std::string sceneRequested;
  bool heardOn = false;
  float heardEffects = -1, heardMusic = -1;
  bool paused = false;
  float pausedAt = 0;
  GameObject* taxi = nullptr;
  PlayerDrive* drive = nullptr;
  TaxiEngine* engine = nullptr;
  StageTrace trace;
  int hud = 0;
  float lastDistanceLine = -1;
  std::string lastAway;
  float gameOverAt = -1;
  float gameOverReal = -1;
  bool tripEnding = false;
  RoadManager* roads = nullptr;
  TaxiEvents taxiEvents{Emit};
  bool changing = false, flying = false;
  size_t next = 0;
  FramePacer pacer;
  FrameSteps steps{opt_};
  FrameStats stats;
  Ref<PlayerListen> listen;  // for the report's hits on cars
  int carHitsSeen = 0;
  int frames = 0;
  float distance = 0;
  Vector3 last;
  TrafficManager* traffic = nullptr;
  int agents = 0;
  float coins = 0;
  bool shotByRealTime = false;
  bool failed = false;  // a screenshot could not be written
  int eventLinesSeen = 0;
  int playedAgain = 0;

  explicit Live(const Options& opt) : opt_(opt) {}
  ~Live() {
    // The listeners hold this run's state.
    if (panelWatched) UIManager::onPanelChange = nullptr;
    if (sceneHooked) SceneManager::SetLoadRequestHook(nullptr);
  }

  std::optional<int> Start(bool inWindow);
  // Finds the taxi the map made and listens to it; false without one.
  bool HookTaxi();
  // The stage again from its start (--play-again); false when its scene cannot be loaded.
  bool PlayAgain();
  bool Frame();
  int Finish();

  // The profile as the player left it: only what the player did goes into a save, not the
  // stand-ins of this run (the lessons skipped, the first day over).
  void putBackStandIns() {
    profile.SetRegistDate(registDate);
    if (lessonsStoodIn) {
      profile.SetGuideStep(guideStep);
      profile.SetGuideTurnBack(guideTurnBack);
    }
  }
  // The HUD's countdown runs while the clock is on; without a HUD nothing ends a trip by time.
  bool hudTiming() { return gamePanel && gamePanel->timing(); }
  float realTime() { return Time::unscaledTime() - runStart; }
  // What the player hears and whether the game stands still, printed when either changes.
  void soundLine() {
    const SoundManager& sm = SoundManager::Get();
    if (sm.enabled() == heardOn && sm.effectVolume() == heardEffects && sm.musicVolume() == heardMusic) return;
    heardOn = sm.enabled();
    heardEffects = sm.effectVolume();
    heardMusic = sm.musicVolume();
    Emit({{"event", "sound"}, {"on", heardOn}, {"effects", Round(heardEffects, 0.01)}, {"music", Round(heardMusic, 0.01)}});
  }
  // A screenshot is due at a game time, or at a real time (a paused game's clock stands still).
  bool shotDue() { return shotByRealTime ? realTime() >= opt_.screenshotAtReal : Time::time() >= opt_.screenshotAt; }
  // Scripted taps still to come (on the game-over screen, on a pause menu), each with half a
  // second after it for the finger to lift and the tap to act.
  bool tapsLeft() {
    return touches.lastTime() + 0.5f > Time::time() || touches.lastRealTime() + 0.5f > realTime();
  }
  // Without a frame count, a run plays on to the end of the stage while its countdown runs or a
  // trip's end plays out (the countdown bounds both), and stops half a second after the game over
  // (a window stays open until it is closed) unless taps on the game-over screen are to come.
  // It also stops where the game asks for another scene.
  //
  // With the game-over screen up, a run goes on for the taps scripted on it and a screenshot
  // due, half a minute of real time at most; a game left paused with no taps to come ends after
  // ten seconds.
  bool running() {
    if (!sceneRequested.empty()) return false;
    if (opt_.frames >= 0) return frames < opt_.frames;
    // While paused the game clock stands still, so only "rt" taps can still come (a "t" tap
    // left in the script would otherwise keep a paused run going for ever).
    if (GlobalStaticData::isPause && touches.lastRealTime() + 0.5f <= realTime() && realTime() - pausedAt > 10.0f) {
      return false;
    }
    if (gameOverAt >= 0 && !window) {
      if (Time::time() < gameOverAt + 0.5f) return true;
      const bool shotPending = !opt_.screenshot.empty() && !shot;
      return (tapsLeft() || shotPending) && realTime() - gameOverReal < 30.0f;
    }
    if (touches.lastRealTime() + 0.5f > realTime()) return true;
    return Time::time() < end || ((tripEnding || hudTiming()) && Time::time() < end + 600.0f);
  }
};

StageRun::StageRun(const Options& opt) : opt_(opt) {}
StageRun::~StageRun() = default;

int StageRun::Run(bool window) {
  if (auto rc = Start(window)) return *rc;
  return RunToEnd();
}

std::optional<int> StageRun::Start(bool window) {
  live_ = std::make_unique<Live>(opt_);
  return live_->Start(window);
}

bool StageRun::Frame() { return live_->Frame(); }

int StageRun::Finish() { return live_->Finish(); }

std::optional<int> StageRun::Live::Start(bool inWindow) {
  window = inWindow;
  if (!opt_.script.empty() && !ReadScript(opt_.script, script, touches, error)) {
    std::fprintf(stderr, "farerush: %s\n", error.c_str());
    return 2;
  }
  const float lastScripted =
      std::max({script.empty() ? 0.0f : script.back().t, touches.lastTime(), touches.lastRealTime()});
  end = opt_.frames >= 0 ? opt_.frames * 0.02f : (script.empty() && touches.empty() ? 40.0f : lastScripted + 15.0f);
  if (window && opt_.frames < 0) end = 1e9f;  // until the window closes
  // A scripted run goes on past its last line while the stage's countdown runs or its end plays
  // out (up to 600 s more): a screenshot of the end screens is taken there.
  const float slack = opt_.frames < 0 && !opt_.script.empty() ? 600.0f : 0.0f;
  if (!opt_.screenshot.empty() && !window && opt_.screenshotAtReal < 0 && opt_.screenshotAt > end + slack + 0.01f) {
    std::fprintf(stderr, "farerush: --at %.2f is after the end of the run (%.2f s of game time)\n", opt_.screenshotAt,
                 end + slack);
    return 2;
  }
  if (const int rc = OpenRunDisplay(opt_, window); rc != 0) return rc;
  if (opt_.bench) stats.Reserve(opt_.frames);

  // The tables and the profile, as the loading scene reads them.
  if (!loader.LoadNow()) {
    std::fprintf(stderr, "farerush: the configuration tables could not be read (see the log)\n");
    return 1;
  }
  SoundManager::Get().LoadSounds("SoundRes");  // as the gameplay manager does at start-up
  GlobalStaticData::SetCurStageConfig(opt_.stage);
  auto stage = GlobalStaticData::curStageConfig;
  if (!stage || !stage->id || *stage->id != opt_.stage) {
    std::fprintf(stderr, "farerush: no stage \"%s\" in the stage table\n", opt_.stage.c_str());
    return 2;
  }
  const std::string map = stage->map.value_or("");
  // A scripted run on a profile that has not been through the tutorial stage plays as a player
  // past every lesson (the lessons gate lane changes, drifts and nitro, and the turn-back lesson
  // would stop the run for a press), unless it is the tutorial stage itself. A profile that has
  // been through it plays as it stands, with the lessons still ahead of it. Only in memory: the
  // saved progress is put back before anything is saved.
  guideStep = profile.GuideStep();
  guideTurnBack = profile.GuideTurnBack();
  lessonsStoodIn = opt_.stage != "10000" && guideStep < static_cast<int32_t>(Constant::GuideStep::guide_stage_1);
  if (lessonsStoodIn) {
    profile.SetGuideStep(GuideManager::kDoneStep);
    profile.SetGuideTurnBack(3);
  }
  // ... and as a player whose first day is over, so that normal stages have their countdown.
  registDate = profile.RegistDate();
  // Each tutorial step shown and ended.
  GuideManager::onReport = [](const GuideManager::Report& r) { Emit(r.Line()); };
  if (registDate == CalendarDay::Today().ShortDate()) {
    profile.SetRegistDate(CalendarDay::At(std::chrono::system_clock::now() - std::chrono::hours(48)).ShortDate());
  }
  // A fresh record of the run, as the scene flow gives every stage.
  GlobalStaticData::curStateInfo = DynamicStageInfo{};
  GlobalStaticData::comboCount = 0;
  World::Reset();
  Time::SetTimeScale(1.0f);
  // Only the stage's atlas pages: the menus' are not even decoded.
  AtlasPages::Install();
  AtlasPages::ForScene(map);
  if (!SceneManager::LoadSceneNow(map)) {
    std::fprintf(stderr, "farerush: the map \"%s\" of stage %s cannot be loaded\n", map.c_str(), opt_.stage.c_str());
    return 1;
  }
  Emit({{"event", "stage"}, {"stage", opt_.stage}, {"map", map}});
  Emit({{"event", "guideProgress"}, {"step", guideStep}, {"turnBack", guideTurnBack}});
  // The profile the run starts from, as the menus' top bar shows it.
  Emit({{"event", "profile"}, {"coins", profile.Coins()}, {"power", profile.Power()}, {"stageNum", profile.StageNum()}});

  // Panel pushes and back steps as the player sees them, from the scene's panel stack (the
  // HUD is pushed on the first frame). The trip's end also reports the ones it asked for: a
  // panel without a template yet is printed from that report in the same form.
  UIManager::onPanelChange = [this](const UIManager::PanelChange& c) {
    const std::string type(UIPanelTypeName(c.type));
    if (c.push) {
      Emit({{"event", "panel"}, {"push", type}, {"replace", c.replace}});
    } else {
      Emit({{"event", "panel"}, {"back", type}});
    }
    UIManager* ui = UIManager::GetInstance();
    if (c.push && c.type == UIPanelType::GAME_PANEL) gamePanel = dynamic_cast<UIGamePanel*>(ui->GetCurrentPanel());
    if (c.push && c.type == UIPanelType::BRAKE_PANEL) {
      brakePanel = dynamic_cast<UIBrakePanel*>(ui->GetCurrentPanel());
      needle = brakePanel ? brakePanel->angle() : -50;
    }
  };
  panelWatched = true;

  // Taps on a named object: where they landed, or why they could not be made.
  touches.onPlaced = [](const std::string& on, float x, float y) {
    Emit({{"event", "touch"}, {"on", on}, {"at", {Round(x, 0.1), Round(y, 0.1)}}});
  };
  touches.onRefused = [](const std::string& on, const char* why) {
    Emit({{"event", "touch"}, {"on", on}, {"refused", why}});
  };
  // "rt" touches count real seconds from here, where the game clock starts too.
  runStart = Time::unscaledTime();

  // Leaving the stage (the game-over or pause buttons) asks for a scene: a stage run plays this
  // one, so it reports where the game wanted to go and ends there.
  SceneManager::SetLoadRequestHook([this](const std::string& scene) {
    if (sceneRequested.empty()) {
      Emit({{"event", "scene"}, {"scene", scene}, {"next", GlobalStaticData::curSceneName}});
      sceneRequested = scene;
    }
    return false;
  });
  sceneHooked = true;
  paused = GlobalStaticData::isPause;

  // The taxi is made by the traffic manager when the map wakes up.
  World::Get().Step(0.02f);
  // For the cold-start benchmark (bench/cold_start.sh): the wall clock at the first frame, to
  // set against the moment the process was started.
  if (opt_.bench) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first frame at %lld.%09ld s\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
  }
  if (!HookTaxi()) {
    std::fprintf(stderr, "farerush: the map made no taxi\n");
    return 1;
  }
  if (!opt_.trace.empty() && !trace.Start(opt_.trace, taxi, error)) {
    std::fprintf(stderr, "farerush: %s\n", error.c_str());
    return 2;
  }
  shotByRealTime = opt_.screenshotAtReal >= 0;
  eventLinesSeen = g_eventLines;
  return std::nullopt;
}

bool StageRun::Live::HookTaxi() {
  taxi = GameObject::Find("Taxi");
  drive = taxi ? taxi->GetComponent<PlayerDrive>() : nullptr;
  engine = drive ? drive->Engine() : nullptr;
  if (!drive || !engine) return false;
  drive->uiSpeedDEl.Subscribe([this](Constant::MsgType type, const std::string& text) {
    ++hud;
    // The nitro gauge comes every frame and the distance every physics step: the gauge only
    // counts, the distance prints twice a second or when it turns from nearer to farther.
    if (type == Constant::MsgType::NirTime) return;
    if (type == Constant::MsgType::SetDistance) {
      const size_t amp = text.find('&');
      const std::string_view away = std::string_view(text).substr(amp == std::string::npos ? 0 : amp + 1);
      if (away == lastAway && Time::time() - lastDistanceLine < 0.5f) return;
      lastAway.assign(away);  // keeps its buffer
      lastDistanceLine = Time::time();
    }
    EmitHud(MsgName(type), text);
  });

  if (GameObject* rn = GameObject::Find("Road Network")) roads = rn->GetComponent<RoadManager>();
  drive->onOutcome = [this](const TripOutcome& o) {
    using K = TripOutcome::Kind;
    switch (o.kind) {
      case K::Arrive: {
        json j = {{"event", "arrive"}, {"guest", o.guest + 1}};
        if (roads && roads->goEnd) {
          j["goal"] = roads->goEnd->name();
          j["distance"] = Round(Vector3::Distance(taxi->transform()->position(), roads->goEnd->transform()->position()), 0.1);
        }
        tripEnding = true;
        Emit(j);
        break;
      }
      case K::TimeOver:
        tripEnding = true;
        Emit({{"event", "timeOver"}, {"guest", o.guest + 1}});
        break;
      case K::TimeScale: Emit({{"event", "timeScale"}, {"scale", Round(o.value, 0.01)}}); break;
      case K::PanelPush:
        if (!o.shown) Emit({{"event", "panel"}, {"push", o.name}, {"replace", o.replace}});
        break;
      case K::PanelBack:
        if (!o.shown) Emit({{"event", "panel"}, {"back", o.name}});
        break;
      case K::ReBoost:
        Emit({{"event", "reBoost"}, {"guest", o.guest + 1}});
        break;
      case K::GameOver: {
        const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
        if (!o.shown) Emit({{"event", "panel"}, {"push", o.name}, {"replace", o.replace}});
        Emit({{"event", "gameOver"},
              {"rank", o.rank},
              {"success", o.success},
              {"guests", o.guest + 1},
              {"crazyThrough", run.crazyThrough},
              {"crazyPick", run.crazyPick},
              {"crazyCrash", run.crazyCrash},
              {"crazyStop", run.crazyStop},
              {"hitBigCarFly", run.hitBigCarFlyTimes},
              {"hitSmallCarFly", run.hitSmallCarFlyTimes},
              {"totalCoin", run.totalCoin}});
        // The screen as the player reads it.
        if (o.shown) {
          if (json panel = GameOverView::Line(run.bSuccess); !panel.is_null()) Emit(std::move(panel));
        }
        gameOverAt = Time::time();
        gameOverReal = realTime();
        // The profile is saved next: only what the player did goes into it, not the stand-ins of
        // this run (the lessons skipped, the first day over).
        putBackStandIns();
        break;
      }
      case K::Combo: Emit({{"event", "combo"}, {"kind", o.name}, {"points", Round(o.value, 0.01)}}); break;
    }
  };

  listen = taxi->GetComponent<PlayerListen>();
  last = taxi->transform()->position();
  taxiEvents.State(*drive);
  if (GameObject* t = GameObject::Find("Traffic")) traffic = t->GetComponent<TrafficManager>();
  agents = traffic ? traffic->agentCount() : 0;
  coins = profile.Coins();
  Emit({{"event", "traffic"}, {"agents", agents}});
  return true;
}

bool StageRun::Live::PlayAgain() {
  // As the end screen's retry: the stage's scene anew, a fresh record of the run, and the
  // stand-ins of this run back in the profile (the game over put the player's own back).
  const std::string map = GlobalStaticData::curStageConfig->map.value_or("");
  if (lessonsStoodIn) {
    profile.SetGuideStep(GuideManager::kDoneStep);
    profile.SetGuideTurnBack(3);
  }
  if (registDate == CalendarDay::Today().ShortDate()) {
    profile.SetRegistDate(CalendarDay::At(std::chrono::system_clock::now() - std::chrono::hours(48)).ShortDate());
  }
  GlobalStaticData::curStateInfo = DynamicStageInfo{};
  GlobalStaticData::comboCount = 0;
  Time::SetTimeScale(1.0f);
  gamePanel = nullptr;
  brakePanel = nullptr;
  gameOverAt = gameOverReal = -1;
  tripEnding = false;
  carHitsSeen = 0;
  if (!SceneManager::LoadSceneNow(map)) return false;
  Emit({{"event", "stage"}, {"stage", opt_.stage}, {"map", map}, {"again", ++playedAgain}});
  World::Get().Step(0.02f);  // the traffic manager makes the taxi when the map wakes up
  stats.MarkEventful();
  return HookTaxi();
}

bool StageRun::Live::Frame() {
  if (!running()) return false;
  if (opt_.playAgain && gameOverAt >= 0 && Time::time() >= gameOverAt + 0.5f && !PlayAgain()) return false;
  while (next < script.size() && script[next].t <= Time::time()) {
    const Action& a = script[next++];
    const int got = taxi->SendMessage(a.send, a.args);
    const char* refused = got > 0 ? drive->LastRefusal() : "the taxi has no such action";
    json e = {{"event", "send"}, {"send", a.send}, {"args", a.args}, {"accepted", refused == nullptr}};
    if (refused) e["refused"] = refused;
    Emit(std::move(e));
  }
  touches.InjectDue(Time::time(), Time::unscaledTime() - runStart, Screen::width(), Screen::height());
  if (!window) Input::BeginFrame();
  if (window) {
    Input::BeginFrame();
    if (Input::quitRequested() || Application::isQuitRequested()) return false;
    KeyboardDriving(taxi);
    World::Get().Step(pacer.BeginFrame());
    Renderer::Render();
    pacer.EndFrame();
  } else if (opt_.bench) {
    stats.TimedFrame(0.02f);
    if (const PlayerListen* l = listen.get(); l && l->carHits() != carHitsSeen) {
      carHitsSeen = l->carHits();
      stats.MarkHit();
    }
  } else {
    World::Get().Step(steps.Next());
  }
  if (GlobalStaticData::isPause != paused) {
    paused = GlobalStaticData::isPause;
    pausedAt = realTime();
    Emit({{"event", "pause"}, {"paused", paused}, {"rt", Round(pausedAt, 0.01)}});
  }
  soundLine();
  if (!window && !opt_.screenshot.empty() && shotDue()) {
    const bool ok = Screenshot::Capture(opt_.screenshot);
    Emit({{"event", "screenshot"}, {"file", opt_.screenshot}, {"ok", ok}});
    shot = true;
    failed = !ok;
    return false;
  }
  ++frames;
  if (!taxi->alive()) return false;
  const Vector3 p = taxi->transform()->position();
  distance += Vector3::Distance(p, last);
  last = p;
  if (traffic) {
    // Agents leave the traffic when hit (or cleared at the end); coins pay 10 each.
    const int nowAgents = traffic->agentCount();
    if (nowAgents != agents) {
      Emit({{"event", "traffic"}, {"agents", nowAgents}});
      agents = nowAgents;
    }
  }
  // The brake mini-game's needle, a step per tap on its button.
  if (UIBrakePanel* brake = brakePanel.get(); brake && brake->angle() != needle) {
    needle = brake->angle();
    Emit({{"event", "brake"}, {"needle", needle}});
  }
  if (profile.Coins() != coins) {
    coins = profile.Coins();
    Emit({{"event", "coins"}, {"coins", coins}});
  }
  taxiEvents.State(*drive);
  taxiEvents.Road(*drive, *engine);
  const bool ch = engine->changeLineInfo.next_kn >= 0;
  if (ch != changing) {
    changing = ch;
    Emit({{"event", ch ? "laneChangeStart" : "laneChangeEnd"}, {"lane", engine->curve}});
  }
  taxiEvents.Drift(*drive, *engine);
  if (engine->IsFly() != flying) {
    flying = engine->IsFly();
    Emit({{"event", flying ? "flightStart" : "flightEnd"}, {"y", Round(p.y, 0.01)}});
  }
  if (g_eventLines != eventLinesSeen || drive->taxiState != Constant::TaxiState::Moving) stats.MarkEventful();
  eventLinesSeen = g_eventLines;
  return true;
}

int StageRun::Live::Finish() {
  // A screenshot that could not be written ends the run there.
  if (failed) return 1;
  if (!opt_.screenshot.empty() && !window && !shot) {
    // The taxi went before the screenshot was due.
    if (shotByRealTime) {
      std::fprintf(stderr, "farerush: the run ended at %.2f s of real time, before the screenshot at --at-rt %.2f\n",
                   realTime(), opt_.screenshotAtReal);
    } else {
      std::fprintf(stderr, "farerush: the run ended at %.2f s of game time, before the screenshot at --at %.2f\n",
                   Time::time(), opt_.screenshotAt);
    }
    return 2;
  }
  const Vector3 p = taxi->alive() ? taxi->transform()->position() : last;
  auto* rb = taxi->alive() ? taxi->GetComponent<Rigidbody>() : nullptr;
  putBackStandIns();
  GuideManager::onReport = nullptr;
  Emit({{"event", "guideProgress"}, {"step", profile.GuideStep()}, {"turnBack", profile.GuideTurnBack()}});
  Emit({{"event", "summary"},
        {"stage", opt_.stage},
        {"frames", frames},
        {"state", StageTrace::StateName(taxiEvents.state())},
        {"road", taxiEvents.road()},
        {"lane", taxiEvents.lane()},
        {"reverse", taxiEvents.reverse()},
        {"distance", Round(distance, 0.1)},
        {"speed", rb ? Round(rb->velocity().magnitude(), 0.1) : 0.0},
        {"position", {Round(p.x, 0.1), Round(p.y, 0.1), Round(p.z, 0.1)}},
        {"hudMessages", hud},
        {"stageWon", profile.StageProc().GetOr(opt_.stage, 0) == 1}});
  if (opt_.bench) stats.Print(stderr, "stage " + opt_.stage);
  if (taxi->alive()) drive->onOutcome = nullptr;
  const bool traced = trace.Stop();
  World::Reset();
  if (window) AudioSystem::Shutdown();
  Renderer::Shutdown();
  if (!traced) {
    std::fprintf(stderr, "farerush: the trace %s could not be written in full\n", opt_.trace.c_str());
    return 1;
  }
  return 0;
}

}  // namespace fr
