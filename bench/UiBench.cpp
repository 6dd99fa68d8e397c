// Frame cost of a full screen of UI: the gallery's quest list (a masked scroll area of 30 cells,
// each with a frame, an icon, texts, a progress bar, a coin and a button) under a finger that
// keeps dragging it up and down. Layout, events and drawing are timed apart and together; the
// draw-call counter is what the batching leaves of it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Screen.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UISystem.h"

namespace fr {
namespace {

void BuildList() {
  World::Reset();
  Input::Reset();
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"});
  Screen::SetSize(540, 960);
  UIGallery::BuildPage("list");
  for (int i = 0; i < 3; ++i) World::Get().Step(0.02f);
  UISystem::Draw();  // meshes built once, as on the first frame shown
  Canvas2D::Clear();
}

// A finger going down and dragging 200 px up and down, one step per frame.
struct Finger {
  int frame = 0;
  void Step() {
    using K = InputEvent::Kind;
    const int phase = frame % 40;
    const float y = 400 + (phase < 20 ? phase : 40 - phase) * 10.0f;
    if (frame == 0) Input::Inject({K::TouchBegan, 0, {270, 400}});
    else Input::Inject({K::TouchMoved, 0, {270, y}});
    ++frame;
    Input::BeginFrame();
  }
};

void Report(benchmark::State& state) {
  const auto& s = UISystem::stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["graphics"] = s.graphics;
  state.counters["vertices"] = s.vertices;
}

void BM_UiLayout(benchmark::State& state) {
  BuildList();
  for (auto _ : state) UISystem::UpdateLayout();
  World::Reset();
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiEvents(benchmark::State& state) {
  BuildList();
  Finger f;
  for (auto _ : state) {
    f.Step();
    EventSystem::Process();  // its own layout pass included
  }
  World::Reset();
}
BENCHMARK(BM_UiEvents)->Unit(benchmark::kMicrosecond);

void BM_UiDraw(benchmark::State& state) {
  BuildList();
  for (auto _ : state) {
    UISystem::Draw();  // layout, meshes to the screen, clipping, batching
    Canvas2D::Clear();
  }
  Report(state);
  World::Reset();
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMicrosecond);

// The whole UI frame inside the world loop: events, the scroll area's glide, drawing.
void BM_UiFrame(benchmark::State& state) {
  BuildList();
  Finger f;
  for (auto _ : state) {
    f.Step();
    World::Get().Step(0.02f);
    UISystem::Draw();
    Canvas2D::Clear();
  }
  Report(state);
  World::Reset();
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fr

BENCHMARK_MAIN();
