// Frame cost of the engine loop: many behaviours with per-frame and per-step work, delayed
// calls and routines, no rendering.
#include <benchmark/benchmark.h>

#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

using namespace fr;

namespace {
class Spinner : public Behaviour {
 public:
  float angle = 0;
  int ticks = 0;
  static void Reflect(Reflector<Spinner>& r) { r.Method("Tick", &Spinner::Tick); }
  void Tick() { ++ticks; }
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    transform()->SetLocalRotation(Quaternion::Euler(0, angle, 0));
  }
  void FixedUpdate() override { transform()->Translate(Vector3(0, 0, 0.01f)); }
};
FR_REGISTER(Spinner, Behaviour);

Routine Pulse() {
  for (;;) co_await WaitForSeconds{0.1f};
}

void BM_Frame(benchmark::State& state) {
  World::Reset();
  const int n = static_cast<int>(state.range(0));
  GameObject* root = GameObject::Create("City");
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("obj", root->transform());
    auto* s = go->AddComponent<Spinner>();
    if (i % 10 == 0) s->InvokeRepeating("Tick", 0.0f, 0.05f);
    if (i % 20 == 0) World::Get().StartRoutine(s, Pulse());
  }
  // Live tweens on some of them: endless moves, punches and scales.
  const int tweens = static_cast<int>(state.range(1));
  for (int i = 0; i < tweens; ++i) {
    Transform* t = root->transform()->GetChild(i % n);
    switch (i % 3) {
      case 0: Tween::LocalMove(t, Vector3(0, 2, 0), 1.0f).SetLoops(-1, LoopType::Yoyo); break;
      case 1: Tween::PunchScale(t, Vector3(0.2f, 0.2f, 0.2f), 0.5f).SetLoops(-1); break;
      default: Tween::Scale(t, 1.5f, 0.7f).SetLoops(-1, LoopType::Yoyo); break;
    }
  }
  for (int i = 0; i < 10; ++i) World::Get().Step(0.02f);
  for (auto _ : state) World::Get().Step(0.02f);
  state.counters["behaviours"] = n;
  state.counters["tweens"] = tweens;
  World::Reset();
}
BENCHMARK(BM_Frame)->Args({1000, 0})->Args({1000, 200})->Unit(benchmark::kMicrosecond);

// The clock alone, one frame of it: the frame, its physics step and the readings game code takes
// (the clocks are nanosecond counts; the readings convert them).
void BM_ClockFrame(benchmark::State& state) {
  Time::Reset();
  float sink = 0;
  for (auto _ : state) {
    Time::BeginFrame(0.02f);
    Time::BeginFixedStep();
    sink += Time::deltaTime() + Time::fixedTime();
    Time::EndFixedStep();
    sink += Time::time() + Time::unscaledTime();
    benchmark::DoNotOptimize(sink);
  }
  Time::Reset();
}
BENCHMARK(BM_ClockFrame);
}  // namespace

BENCHMARK_MAIN();
