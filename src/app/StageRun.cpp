#include "app/StageRun.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ConfigLoader.h"
#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
using json = nlohmann::json;

const char* StateName(Constant::TaxiState s) {
  switch (s) {
    case Constant::TaxiState::Idel: return "Idel";
    case Constant::TaxiState::Boost: return "Boost";
    case Constant::TaxiState::Moving: return "Moving";
    case Constant::TaxiState::ChangeLine: return "ChangeLine";
    case Constant::TaxiState::CrossRoadTurn: return "CrossRoadTurn";
    case Constant::TaxiState::TurnBack: return "TurnBack";
    case Constant::TaxiState::Draft: return "Draft";
    case Constant::TaxiState::Wait: return "Wait";
  }
  return "?";
}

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

bool ReadScript(const std::string& file, std::vector<Action>& out, std::string& error) {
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
    out.push_back(std::move(a));
  }
  std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.t < y.t; });
  return true;
}

void Emit(json j) {
  j["t"] = std::round(Time::time() * 100.0f) / 100.0f;
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}
}  // namespace

int StageRun::Run() {
  std::vector<Action> script;
  std::string error;
  if (!opt_.script.empty() && !ReadScript(opt_.script, script, error)) {
    std::fprintf(stderr, "farerush: %s\n", error.c_str());
    return 2;
  }
  Renderer::Init({RenderMode::Null});

  // The tables and the profile, as the loading scene reads them.
  ConfigLoader loader;
  loader.StartReading(nullptr);
  for (int i = 0; i < 3000 && !loader.bLoaded; ++i) {
    World::Get().Step(0.02f);
    if (!loader.bLoaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!loader.bLoaded) {
    std::fprintf(stderr, "farerush: the configuration tables could not be read (see the log)\n");
    return 1;
  }
  GlobalStaticData::SetCurStageConfig(opt_.stage);
  auto stage = GlobalStaticData::curStageConfig;
  if (!stage || !stage->id || *stage->id != opt_.stage) {
    std::fprintf(stderr, "farerush: no stage \"%s\" in the stage table\n", opt_.stage.c_str());
    return 2;
  }
  const std::string map = stage->map.value_or("");
  World::Reset();
  Time::SetTimeScale(1.0f);
  if (!SceneManager::LoadSceneNow(map)) {
    std::fprintf(stderr, "farerush: the map \"%s\" of stage %s cannot be loaded\n", map.c_str(), opt_.stage.c_str());
    return 1;
  }
  Emit({{"event", "stage"}, {"stage", opt_.stage}, {"map", map}});

  // The taxi is made by the traffic manager when the map wakes up.
  World::Get().Step(0.02f);
  GameObject* taxi = GameObject::Find("Taxi");
  PlayerDrive* drive = taxi ? taxi->GetComponent<PlayerDrive>() : nullptr;
  TaxiEngine* engine = drive ? drive->Engine() : nullptr;
  if (!drive || !engine) {
    std::fprintf(stderr, "farerush: the map made no taxi\n");
    return 1;
  }
  int hud = 0;
  drive->uiSpeedDEl.Subscribe([&hud](Constant::MsgType type, const std::string& text) {
    ++hud;
    // The speed and nitro gauge arrive every few frames: they go to the summary, not one line each.
    if (type == Constant::MsgType::NirTime) return;
    Emit({{"event", "hud"}, {"type", MsgName(type)}, {"text", text}});
  });

  auto state = drive->taxiState;
  std::string road;
  bool reverse = false;
  int lane = -1;
  bool changing = false, drifting = false, flying = false;
  size_t next = 0;
  const float end = opt_.frames >= 0 ? opt_.frames * 0.02f : (script.empty() ? 40.0f : script.back().t + 15.0f);
  int frames = 0;
  float distance = 0;
  Vector3 last = taxi->transform()->position();
  Emit({{"event", "state"}, {"state", StateName(state)}});
  while (Time::time() < end) {
    while (next < script.size() && script[next].t <= Time::time()) {
      const Action& a = script[next++];
      const int got = taxi->SendMessage(a.send, a.args);
      Emit({{"event", "send"}, {"send", a.send}, {"args", a.args}, {"received", got > 0}});
    }
    World::Get().Step(0.02f);
    ++frames;
    if (!taxi->alive()) break;
    const Vector3 p = taxi->transform()->position();
    distance += Vector3::Distance(p, last);
    last = p;
    if (drive->taxiState != state) {
      state = drive->taxiState;
      Emit({{"event", "state"}, {"state", StateName(state)}});
    }
    const Road* r = drive->roadInfo.theRoad.get();
    const std::string name = r ? r->roadName() : "";
    if (name != road || engine->isReverse != reverse || engine->curve != lane) {
      road = name;
      reverse = engine->isReverse;
      lane = engine->curve;
      Emit({{"event", "road"}, {"road", road}, {"reverse", reverse}, {"lane", lane}});
    }
    const bool ch = engine->changeLineInfo.next_kn >= 0;
    if (ch != changing) {
      changing = ch;
      Emit({{"event", ch ? "laneChangeStart" : "laneChangeEnd"}, {"lane", engine->curve}});
    }
    const bool dr = drive->isDrift || engine->drifAngle != 0.0f;
    if (dr != drifting) {
      drifting = dr;
      Emit({{"event", dr ? "driftStart" : "driftEnd"}});
    }
    if (engine->IsFly() != flying) {
      flying = engine->IsFly();
      Emit({{"event", flying ? "flightStart" : "flightEnd"}, {"y", p.y}});
    }
  }
  const Vector3 p = taxi->alive() ? taxi->transform()->position() : last;
  auto* rb = taxi->alive() ? taxi->GetComponent<Rigidbody>() : nullptr;
  Emit({{"event", "summary"},
        {"stage", opt_.stage},
        {"frames", frames},
        {"state", StateName(state)},
        {"road", road},
        {"lane", lane},
        {"reverse", reverse},
        {"distance", std::round(distance * 10.0f) / 10.0f},
        {"speed", rb ? std::round(rb->velocity().magnitude() * 10.0f) / 10.0f : 0.0f},
        {"position", {std::round(p.x * 10) / 10, std::round(p.y * 10) / 10, std::round(p.z * 10) / 10}},
        {"hudMessages", hud}});
  World::Reset();
  Renderer::Shutdown();
  return 0;
}

}  // namespace fr
