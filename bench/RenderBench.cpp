// Cost of gathering and drawing a city frame: 600 static buildings in 8 materials, 40 moving
// cars of 3 models, a smoke effect, blob shadows. Null renderer (CPU work only) and, where a
// GL context can be made (SDL's offscreen driver), the real GL path.
#include <benchmark/benchmark.h>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {
// Each benchmark calls this after Renderer::Init and times nothing here. The reset comes first, so
// the counts hold no objects left by an earlier benchmark.
void BuildCity() {
  World::Reset();
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<Material>();
    m->color = Color(0.4f + 0.07f * i, 0.5f, 0.6f - 0.05f * i);
    mats.push_back(m);
  }
  auto box = Mesh::Box();
  for (int i = 0; i < 600; ++i) {
    GameObject* b = GameObject::Create("Building");
    // A grid of 30 columns by 20 rows, 12 apart: x runs from -180 to 168 and z from 0 to 228. The
    // integer division picks the row, so building 31 stands at x = -168, z = 12.
    b->transform()->SetPosition({static_cast<float>((i % 30) * 12 - 180), 5, static_cast<float>((i / 30) * 12)});
    // 7 and 20 share no factor, so the y scale goes through all twenty values from 10 to 29 before
    // it repeats.
    b->transform()->SetLocalScale({8, 10.0f + (i * 7) % 20, 8});
    b->AddComponent<MeshFilter>()->mesh = box;
    auto* r = b->AddComponent<MeshRenderer>();
    // Materials take turns, 75 buildings each, so neighbours in creation order never share one.
    r->SetMaterial(mats[static_cast<size_t>(i % 8)]);
    r->isStatic = true;
  }
  std::shared_ptr<Mesh> cars[3] = {Mesh::Box({2, 1.5f, 4}), Mesh::Box({2.2f, 2, 5}), Mesh::Cylinder(1, 3)};
  auto paint = std::make_shared<Material>();
  for (int i = 0; i < 40; ++i) {
    GameObject* c = GameObject::Create("Car");
    c->transform()->SetPosition({static_cast<float>(i % 8) * 6 - 24, 1, 10.0f + i * 3});
    // The cars share three meshes and one paint, and isStatic is not set on them, unlike on the
    // buildings.
    c->AddComponent<MeshFilter>()->mesh = cars[i % 3];
    c->AddComponent<MeshRenderer>()->SetMaterial(paint);
    c->AddComponent<BlobShadow>();
  }
  auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  smoke->transform()->SetPosition({0, 1, 15});
  smoke->rateOverTime = 60;
  smoke->Play();
  // Runs the effect 1.2 s ahead, so the timed frames do not start with smoke that has only just
  // been switched on.
  for (int i = 0; i < 60; ++i) smoke->Simulate(0.02f);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 8, -10});
  cam->transform()->SetEulerAngles({15, 0, 0});
  cam->AddComponent<Camera>();
}

// Reads the stats once, after the timed loop, so the counters are not averaged over the
// iterations.
void Report(benchmark::State& state) {
  const RenderStats& s = Renderer::stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["visible"] = s.visibleRenderers;
  state.counters["culled"] = s.culledRenderers;
  state.counters["renderCpuMs"] = s.cpuMilliseconds;
}

void BM_CityFrameNull(benchmark::State& state) {
  WindowConfig c;
  c.mode = RenderMode::Null;
  Renderer::Init(c);
  BuildCity();
  Renderer::Render();  // first frame builds the static batches
  for (auto _ : state) Renderer::Render();
  Report(state);
  World::Reset();
}
BENCHMARK(BM_CityFrameNull)->Unit(benchmark::kMicrosecond);

void BM_StaticRebatch(benchmark::State& state) {
  WindowConfig c;
  c.mode = RenderMode::Null;
  Renderer::Init(c);
  BuildCity();
  GameObject* moved = GameObject::Find("Building");
  // Kept outside the loop so that every iteration gives the building a new position. No untimed
  // first frame is needed here, since rebuilding is the very work being timed.
  float x = 0;
  for (auto _ : state) {
    moved->transform()->SetPosition({x += 0.01f, 5, 0});  // a static object that moves: rebuild
    Renderer::Render();
  }
  World::Reset();
}
BENCHMARK(BM_StaticRebatch)->Unit(benchmark::kMicrosecond);

void BM_CityFrameGl(benchmark::State& state) {
  WindowConfig c;
  c.mode = RenderMode::Offscreen;
  // hasGpu is asked only once Init has succeeded. Without a context the benchmark is reported as
  // skipped and no city is built.
  if (!Renderer::Init(c) || !Renderer::hasGpu()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  BuildCity();
  // Keeps the one-time batch building out of the timed frames.
  Renderer::Render();
  for (auto _ : state) Renderer::Render();
  Report(state);
  World::Reset();
  Renderer::Shutdown();
}
BENCHMARK(BM_CityFrameGl)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
