// A whole stage in simulation: the shipped map with its taxi, every traffic car and pedestrian
// of its lines, the coins, the trigger handling and the game logic, on the fixed clock with the
// null renderer. Each frame is one physics step (0.02 s). Timed from the boost's end (7 s) to
// 30 s of game time, the taxi driving on by itself (crossings straight on).
//
// Counters: step_median_us and step_p99_us (CPU time of one frame with its one physics step);
// allocs_per_step (heap allocations per step on average, counted by the platform's AllocationCounter)
// and allocating_steps (the share of steps that allocate at all: a steady step, with no hit, road
// change or new particle, allocates nothing); agents (traffic agents alive at the end). The generated content is read from the build folder
// $FR_BUILD_DIR (default: build/release of the source tree).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/ConfigLoader.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/AllocationCounter.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "support/TempDir.h"
#include "world/TrafficManager.h"

namespace fr {
namespace {

bool LoadTables() {
  ConfigLoader loader;
  loader.StartReading(nullptr);
  // The files are read in the background: give the reader real time.
  for (int i = 0; i < 3000 && !loader.bLoaded; ++i) {
    World::Get().Step(0.02f);
    if (!loader.bLoaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return loader.bLoaded;
}

void BM_StageStep(benchmark::State& state, const char* stageId) {
  Log::SetStderr(false);
  test::TempDir data;
  const char* buildDir = std::getenv("FR_BUILD_DIR");
  const std::string build = buildDir ? buildDir : std::string(FR_SOURCE_DIR) + "/build/release";
  Application::SetStreamingAssetsPath(build + "/assets");
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", build + "/assets/Resources"});
  Prefs::Open(data.path());
  Renderer::Init({RenderMode::Null});
  Random::InitState(1);
  if (!LoadTables()) {
    state.SkipWithError("the configuration tables could not be read (build the game first)");
    return;
  }
  PlayerPersistentData::Instance().SetGuideStep(static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
  GlobalStaticData::SetCurStageConfig(stageId);
  const std::string map = GlobalStaticData::curStageConfig ? GlobalStaticData::curStageConfig->map.value_or("") : "";
  std::vector<double> us;
  us.reserve(1200);
  uint64_t allocs = 0;
  int allocating = 0;
  int agents = 0;
  for (auto _ : state) {
    World::Reset();
    Time::SetTimeScale(1.0f);
    if (!SceneManager::LoadSceneNow(map)) {
      state.SkipWithError("the stage's map cannot be loaded");
      return;
    }
    while (Time::time() < 7.0f) World::Get().Step(0.02f);
    us.clear();
    allocs = 0;
    allocating = 0;
    while (Time::time() < 30.0f) {
      const uint64_t before = AllocationCounter::count();
      const auto t0 = std::chrono::steady_clock::now();
      World::Get().Step(0.02f);
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      const uint64_t made = AllocationCounter::count() - before;
      allocs += made;
      allocating += made > 0 ? 1 : 0;
    }
    GameObject* traffic = GameObject::Find("Traffic");
    agents = traffic && traffic->GetComponent<TrafficManager>() ? traffic->GetComponent<TrafficManager>()->agentCount() : 0;
  }
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
  state.counters["step_median_us"] = at(0.5);
  state.counters["step_p99_us"] = at(0.99);
  state.counters["allocs_per_step"] = us.empty() ? 0.0 : static_cast<double>(allocs) / static_cast<double>(us.size());
  state.counters["allocating_steps"] = us.empty() ? 0.0 : static_cast<double>(allocating) / static_cast<double>(us.size());
  state.counters["agents"] = agents;
  World::Reset();
  Prefs::Close();
  Renderer::Shutdown();
}

// The busiest map (the crush ring: 42 agents) and a main stage downtown (24 agents and coins).
BENCHMARK_CAPTURE(BM_StageStep, crush_10001, "10001")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageStep, downtown_4, "4")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fr

BENCHMARK_MAIN();
