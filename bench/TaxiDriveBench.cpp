// The player's taxi driving the test map: CPU time of a physics step (every behaviour's step
// work, the taxi engine's among them, and the physics engine's step) and of a whole frame, and
// the heap allocations a steady step makes. The taxi runs the plus city's roads A and B at its
// top speed; the scene is rebuilt (outside the timing) when it reaches the end.
//
// Counters: allocs_per_step / allocs_per_frame (heap allocations, by the platform's
// AllocationCounter), step_us (manual time of the physics step alone in BM_TaxiPhysicsStep).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/Constant.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/AllocationCounter.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/TaxiTestWorld.h"
#include "support/TempDir.h"

using namespace fr;
using namespace fr::test;

namespace {

using Clock = std::chrono::steady_clock;

// Marks the start of every physics step: its FixedUpdate runs first (it is made first).
class StepProbe : public Behaviour {
 public:
  static inline Clock::time_point began;
  static inline uint64_t allocsAtStart = 0;
  void FixedUpdate() override {
    allocsAtStart = AllocationCounter::count();
    began = Clock::now();
  }
};
FR_REGISTER(StepProbe, Behaviour);

struct StepTiming {
  double seconds = 0;
  uint64_t allocs = 0;
  int steps = 0;
};
StepTiming g_step;

class DriveScene {
 public:
  explicit DriveScene(bool hud) : hud_(hud) {
    Log::SetStderr(false);
    SetUpGame(dir_);
    Build();
  }
  ~DriveScene() {
    if (hook_) World::Get().RemoveHook(hook_);
    World::Reset();
    TearDownGame();
  }

  // One frame of exactly one physics step; rebuilds the scene (untimed by the caller) when the
  // trip is over.
  bool NeedsRebuild() const {
    return parts_.drive->taxiState != Constant::TaxiState::Moving || parts_.body->position().z > 600.0f;
  }
  void Build() {
    World::Reset();
    Random::InitState(99);
    SelectStage("A", 1, 1, "B");
    GameObject::Create("Probe")->AddComponent<StepProbe>();
    // After the physics engine's own step hook: the end of the physics step.
    if (hook_) World::Get().RemoveHook(hook_);
    hook_ = World::Get().AddHook(World::Phase::FixedStep, [] {
      g_step.seconds += std::chrono::duration<double>(Clock::now() - StepProbe::began).count();
      g_step.allocs += AllocationCounter::count() - StepProbe::allocsAtStart;
      ++g_step.steps;
    }, 1000);
    TaxiTestWorld world;
    BuildPlusCity(world);
    parts_ = world.AddTaxi();
    world.Finish();
    if (hud_) parts_.drive->uiSpeedDEl.Subscribe([this](Constant::MsgType, const std::string& s) { sink_ += s.size(); });
    // Off the start and up to speed.
    for (int i = 0; i < 500 && parts_.drive->taxiState != Constant::TaxiState::Moving; ++i) World::Get().Step(0.02f);
    for (int i = 0; i < 25; ++i) World::Get().Step(0.02f);
  }

 private:
  TempDir dir_;
  TaxiParts parts_;
  bool hud_;
  size_t sink_ = 0;
  int hook_ = 0;
};

void BM_TaxiFrame(benchmark::State& state) {
  DriveScene scene(state.range(0) != 0);
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    if (scene.NeedsRebuild()) {
      state.PauseTiming();
      scene.Build();
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCounter::count();
    World::Get().Step(0.02f);
    allocs += AllocationCounter::count() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_TaxiFrame)->Arg(0)->Arg(1)->ArgName("hud")->Unit(benchmark::kMicrosecond);

void BM_TaxiPhysicsStep(benchmark::State& state) {
  DriveScene scene(state.range(0) != 0);
  g_step = {};
  for (auto _ : state) {
    if (scene.NeedsRebuild()) scene.Build();
    const StepTiming before = g_step;
    World::Get().Step(0.02f);
    state.SetIterationTime(g_step.seconds - before.seconds);
  }
  state.counters["allocs_per_step"] = g_step.steps ? static_cast<double>(g_step.allocs) / g_step.steps : 0.0;
}
BENCHMARK(BM_TaxiPhysicsStep)->Arg(0)->Arg(1)->ArgName("hud")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
