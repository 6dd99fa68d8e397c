// Frame cost of the tweening library inside the world loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace fr {

// A behaviour with a little per-frame work, standing in for the game's own.
class BenchSpinner : public Behaviour {
 public:
  void Update() override { transform()->Rotate(Vector3(0, 1, 0), 1.0f); }
};
FR_REGISTER(BenchSpinner, Behaviour);

namespace {

std::vector<Transform*> MakeObjects(int n) {
  std::vector<Transform*> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(GameObject::Create("Obj")->transform());
  return out;
}

void AddBehaviours(int n) {
  for (int i = 0; i < n; ++i) GameObject::Create("Behaviour")->AddComponent<BenchSpinner>();
}

// Endless tweens of the kinds the game runs all the time: yoyo moves, turns, punches.
void AddTweens(const std::vector<Transform*>& objs) {
  for (size_t i = 0; i < objs.size(); ++i) {
    Transform* t = objs[i];
    switch (i % 4) {
      case 0: Tween::LocalMove(t, {0, 0.2f, 0}, 0.9f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo); break;
      case 1:
        Tween::LocalRotate(t, {0, 0, -360}, 4.0f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
        break;
      case 2: Tween::PunchRotation(t, {15, 0, 15}, 1.0f, 10, 1.0f).SetLoops(-1); break;
      case 3: Tween::Scale(t, 1.2f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
    }
  }
}

void Warm() {
  for (int i = 0; i < 10; ++i) World::Get().Step(0.02f);
}

// args: tweens, behaviours alongside
void BM_FrameWithTweens(benchmark::State& state) {
  World::Reset();
  AddTweens(MakeObjects(static_cast<int>(state.range(0))));
  AddBehaviours(static_cast<int>(state.range(1)));
  Warm();
  for (auto _ : state) World::Get().Step(0.02f);
  state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
  World::Reset();
}
BENCHMARK(BM_FrameWithTweens)->Args({0, 0})->Args({200, 0})->Args({1000, 0})->Args({0, 1000})->Args({200, 1000});

// Sequences of three nested tweens with a callback, looping: 200 of them.
void BM_FrameWithSequences(benchmark::State& state) {
  World::Reset();
  int calls = 0;
  for (Transform* t : MakeObjects(static_cast<int>(state.range(0)))) {
    Sequence::Create()
        .Append(Tween::LocalMoveX(t, 1.0f, 0.3f))
        .Join(Tween::Scale(t, 1.1f, 0.02f))
        .Insert(0.05f, Tween::Scale(t, 1.0f, 0.02f))
        .AppendInterval(0.2f)
        .AppendCallback([&calls] { ++calls; })
        .SetLoops(-1, LoopType::Yoyo);
  }
  Warm();
  for (auto _ : state) World::Get().Step(0.02f);
  benchmark::DoNotOptimize(calls);
  World::Reset();
}
BENCHMARK(BM_FrameWithSequences)->Arg(200);

// Making and finishing short tweens: 200 started and 200 ended every frame.
void BM_CreateAndFinish(benchmark::State& state) {
  World::Reset();
  auto objs = MakeObjects(200);
  Warm();
  for (auto _ : state) {
    for (Transform* t : objs) Tween::MoveX(t, 1.0f, 0.01f).OnComplete([] {});
    World::Get().Step(0.02f);
  }
  World::Reset();
}
BENCHMARK(BM_CreateAndFinish);

}  // namespace
}  // namespace fr

BENCHMARK_MAIN();
