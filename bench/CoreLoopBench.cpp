// Frame cost of the engine loop: many behaviours with per-frame and per-step work, delayed
// calls and routines, no rendering.
#include <benchmark/benchmark.h>

#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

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
  for (int i = 0; i < 10; ++i) World::Get().Step(0.02f);
  for (auto _ : state) World::Get().Step(0.02f);
  state.counters["behaviours"] = n;
  World::Reset();
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
