#pragma once
// Reading and judging the taxi's trace (`farerush --trace`): the checks that a drive is sound
// whatever the player does, and the runs that produce a trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/Launch.h"
#include "support/TempDir.h"

namespace fr::test {

struct TraceStep {
  float t = 0;
  float x = 0, y = 0, z = 0;  // NaN where the trace wrote null
  float yaw = 0, speed = 0, ground = 0;
  std::string state, road;
  bool reverse = false, changing = false, bounce = false;
  int lane = -1;
};

enum class FaultKind { Jump, Backward, Stuck, BelowGround, NotFinite };

struct Fault {
  FaultKind kind;
  float t = 0;
  std::string detail;
};

struct TimedAction {
  float t = 0;
  std::string send;
  std::string args;  // JSON array text, empty for none
};

namespace trace_detail {

// Runs `program` with `args` and returns its exit code and output.
inline Outcome LaunchProgram(const std::string& program, const std::string& args) {
  Outcome r;
  FILE* p = popen((program + " " + args).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline constexpr float kStep = 0.02f;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline float Num(const nlohmann::json& j) { return j.is_number() ? j.get<float>() : kNaN; }

inline bool Driving(const std::string& s) { return s == "Moving" || s == "CrossRoadTurn" || s == "Boost"; }

inline float Flat(const TraceStep& a, const TraceStep& b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace trace_detail

using namespace trace_detail;

inline const char* FaultName(FaultKind k) {
  switch (k) {
    case FaultKind::Jump: return "jump";
    case FaultKind::Backward: return "backward";
    case FaultKind::Stuck: return "stuck";
    case FaultKind::BelowGround: return "below ground";
    case FaultKind::NotFinite: return "not finite";
  }
  return "?";
}

// One line per physics step; lines that are not trace lines are skipped.
inline std::vector<TraceStep> ReadTrace(const std::string& file) {
  std::vector<TraceStep> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("pos") || !j["pos"].is_array() || j["pos"].size() != 3) {
      continue;
    }
    TraceStep s;
    s.t = Num(j.value("t", nlohmann::json()));
    s.x = Num(j["pos"][0]);
    s.y = Num(j["pos"][1]);
    s.z = Num(j["pos"][2]);
    s.yaw = Num(j.value("yaw", nlohmann::json()));
    s.speed = Num(j.value("speed", nlohmann::json()));
    s.ground = Num(j.value("ground", nlohmann::json(0)));
    s.state = j.value("state", "");
    s.road = j.value("road", "");
    s.reverse = j.value("reverse", false);
    s.changing = j.value("changing", false);
    s.bounce = j.value("bounce", false);
    s.lane = j.value("lane", -1);
    out.push_back(std::move(s));
  }
  return out;
}

// What no drive may ever do:
// - a step moves no farther (on the ground plane) than the speed carries it, plus a margin;
// - outside a turn-back, a knock-back or an impact (and the second after it) no step goes
//   against the way the taxi has been travelling;
// - while Moving, CrossRoadTurn or Boost (and not knocked back by a car) the taxi never stays
//   put for more than 1 s;
// - the body stays above the ground and every number is finite.
// Each episode is reported once, at its start.
inline std::vector<Fault> CheckTrace(const std::vector<TraceStep>& steps) {
  std::vector<Fault> faults;
  // A fault that lasts several steps is one episode, reported at its first step.
  bool jumpOpen = false, backOpen = false, belowOpen = false, finiteReported = false;
  float lastTurnBack = -100.0f;
  auto fmt = [](const char* f, double a, double b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a, b);
    return std::string(buf);
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const TraceStep& s = steps[i];
    // A turn-back and the knock-back off a car it hit (the game sends the taxi back then) may
    // go against the travel.
    if (s.state == "TurnBack" || s.bounce) lastTurnBack = s.t;
    // An impact (a static car, a kerb taken too sharply) throws the body back by physics; it
    // shows as the speed falling by half or more in one step, and counts like a turn-back.
    if (i > 0 && steps[i - 1].speed > 5.0f && s.speed < 0.5f * steps[i - 1].speed) lastTurnBack = s.t;
    const bool finite = std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && std::isfinite(s.yaw) &&
                        std::isfinite(s.speed) && std::isfinite(s.t);
    if (!finite) {
      if (!finiteReported) faults.push_back({FaultKind::NotFinite, s.t, "a value of the trace is not a number"});
      finiteReported = true;
      continue;
    }
    // Ground: the body's origin sits above the surface; a little slack for the suspension.
    const bool below = std::isfinite(s.ground) && s.y < s.ground - 0.25f;
    if (below && !belowOpen) faults.push_back({FaultKind::BelowGround, s.t, fmt("y %.2f under ground %.2f", s.y, s.ground)});
    belowOpen = below;
    if (i == 0) continue;
    const TraceStep& p = steps[i - 1];
    if (!std::isfinite(p.x) || s.state == "Wait" || p.state == "Wait") {
      jumpOpen = backOpen = false;
      continue;
    }
    const float d = Flat(p, s);
    // Speeds are read after each step; the larger of the two bounds the step, with 15 % and
    // 10 cm of slack for the path's curvature and the solver (whose sub-steps can move a body
    // that reverses or bounces a little more than its end speed says).
    const float allowed = std::max(p.speed, s.speed) * kStep * 1.15f + 0.1f;
    const bool jump = d > allowed;
    if (jump && !jumpOpen) {
      faults.push_back({FaultKind::Jump, s.t, fmt("moved %.2f where the speed allows %.2f", d, allowed)});
    }
    jumpOpen = jump;
    // Backward: against the way of the last 0.4 s, outside a turn-back and the second after it.
    bool back = false;
    if (s.t - lastTurnBack > 1.0f && i >= 20 && d > 0.05f) {
      const TraceStep& h = steps[i - 20];
      const float hx = p.x - h.x, hz = p.z - h.z;
      const float hl = std::hypot(hx, hz);
      if (hl > 0.5f) back = ((s.x - p.x) * hx + (s.z - p.z) * hz) / (hl * d) < -0.25f;
    }
    if (back && !backOpen) {
      faults.push_back({FaultKind::Backward, s.t, fmt("stepped %.2f against the travel (yaw %.0f)", d, s.yaw)});
    }
    backOpen = back;
  }
  // Stuck: 1 s in driving states without moving 0.2 units.
  const size_t window = static_cast<size_t>(std::lround(1.0f / kStep));
  for (size_t i = 0; i + window < steps.size();) {
    bool allDriving = true;
    for (size_t k = i; k <= i + window && allDriving; ++k) allDriving = Driving(steps[k].state) && !steps[k].bounce;
    if (allDriving && std::isfinite(steps[i].x) && Flat(steps[i], steps[i + window]) < 0.2f) {
      // Reported where it stops: the first step of the window that goes nowhere.
      size_t at = i;
      while (at < i + window && Flat(steps[at], steps[at + 1]) >= 0.01f) ++at;
      faults.push_back({FaultKind::Stuck, steps[at + 1].t,
                        fmt("no progress for 1 s at speed %.1f (lane %.0f)", steps[i + window].speed, steps[i].lane) + " in " +
                            steps[i].state + " on " + steps[i].road});
      // Skip to where it moves again.
      size_t j = i + window;
      while (j + 1 < steps.size() && Driving(steps[j].state) && Flat(steps[j], steps[j + 1]) < 0.01f) ++j;
      i = j + 1;
      continue;
    }
    ++i;
  }
  std::stable_sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) { return a.t < b.t; });
  return faults;
}

inline std::string Describe(const std::vector<Fault>& faults, size_t max = 8) {
  std::ostringstream o;
  for (size_t i = 0; i < faults.size() && i < max; ++i) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", static_cast<double>(faults[i].t));
    o << "  t " << t << " " << FaultName(faults[i].kind) << ": " << faults[i].detail << "\n";
  }
  if (faults.size() > max) o << "  ... and " << faults.size() - max << " more\n";
  return o.str();
}

inline std::string ScriptText(const std::vector<TimedAction>& script) {
  std::ostringstream o;
  for (const TimedAction& a : script) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", static_cast<double>(a.t));
    o << "{\"t\": " << t << ", \"send\": \"" << a.send << "\"";
    if (!a.args.empty()) o << ", \"args\": " << a.args;
    o << "}\n";
  }
  return o.str();
}

// Plays `stage` headless with `script` up to game time `until` and returns its trace; `events`
// gets the event stream. Fails the current test (and returns nothing) when the run fails.
// `dataDir`, when given, is the profile to play with (else a fresh one for the run).
inline std::vector<TraceStep> RunTraced(const TempDir& dir, const std::string& stage, const std::vector<TimedAction>& script,
                                 float until, std::string* events = nullptr, const std::string& dataDir = {}) {
  static std::atomic<int> counter{0};
  const std::string name = "run" + std::to_string(counter++);
  const std::string scriptFile = dir.Write(name + ".jsonl", ScriptText(script));
  const std::string traceFile = dir.Join(name + ".trace");
  const int frames = static_cast<int>(std::lround(until / kStep));
  // FR_FARERUSH names another build of the game to judge (the sweeps compare builds with it).
  const char* other = std::getenv("FR_FARERUSH");
  const std::string game = other && *other ? std::string(other) : std::string(FR_BINARY_DIR) + "/src/app/farerush";
  const Outcome r = LaunchProgram(game, "--headless --stage " + stage + " --script " + scriptFile + " --trace " + traceFile +
                           " --frames " + std::to_string(frames) + " --data-dir " +
                           (dataDir.empty() ? dir.Join(name + ".data") : dataDir) +
                           " 2>/dev/null");
  if (r.code != 0) {
    ADD_FAILURE() << "stage " << stage << " exited with " << r.code;
    return {};
  }
  if (events) *events = r.out;
  std::vector<TraceStep> steps = ReadTrace(traceFile);
  std::remove(scriptFile.c_str());
  std::remove(traceFile.c_str());
  return steps;
}

// Seeded random play: lane changes (some followed by one back in its undo form), drifts held
// and released, turn-backs and nitro, one every 0.4-1.8 s from `from` to `to`.
inline std::vector<TimedAction> RandomScript(unsigned seed, float from, float to) {
  std::mt19937 rng(seed);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<TimedAction> s;
  for (float t = from + uniform(0.0f, 0.5f); t < to; t += uniform(0.4f, 1.8f)) {
    const float pick = uniform(0.0f, 1.0f);
    const bool left = uniform(0.0f, 1.0f) < 0.5f;
    const std::string side = left ? "true" : "false";
    if (pick < 0.40f) {
      s.push_back({t, "ChangeLine", "[" + side + ", false]"});
      // Now and then a change back in its undo form (no completion follows it).
      if (uniform(0.0f, 1.0f) < 0.2f) {
        s.push_back({t + uniform(0.05f, 0.9f), "ChangeLine", std::string("[") + (left ? "false" : "true") + ", true]"});
      }
    } else if (pick < 0.65f) {
      s.push_back({t, "Drift", "[" + side + "]"});
      s.push_back({t + uniform(0.1f, 1.6f), "CancelDrift", ""});
    } else if (pick < 0.85f) {
      s.push_back({t, "TurnBack", ""});
    } else {
      s.push_back({t, "SpeedUp", ""});
    }
  }
  std::stable_sort(s.begin(), s.end(), [](const TimedAction& a, const TimedAction& b) { return a.t < b.t; });
  return s;
}

}  // namespace fr::test
