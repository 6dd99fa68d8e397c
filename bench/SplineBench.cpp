// Spline costs on a lane path as the taxi drives it: the nearest-point search runs once per
// physics step on the working path; lanes are rebuilt through their points at every road.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "support/LanePoints.h"

using namespace fr;

namespace {

using fr::test::LanePoints;

Shape* LaneShape() {
  World::Reset();
  GameObject* go = GameObject::Create("VornShapSelf");
  go->transform()->SetPosition({12, 0, 4});
  Shape* shape = go->AddComponent<Shape>();
  shape->RebuildFromWorldPoints(LanePoints(40));
  return shape;
}

// Points a few units off the lane, as the taxi's body is between physics steps.
std::vector<Vector3> Queries(const Shape* shape, int n) {
  std::vector<Vector3> out;
  for (int i = 0; i < n; ++i) {
    const float t = (i + 0.5f) / n;
    const Vector3 side = Vector3::Cross(Vector3::up(), shape->InterpolateTangent(t));
    out.push_back(shape->Interpolate(t) + side * (4.0f * std::sin(i * 2.1f)) + Vector3{0, 1.2f, 0});
  }
  return out;
}

void BM_NearestPoint15(benchmark::State& state) {
  Shape* shape = LaneShape();
  const auto queries = Queries(shape, 1024);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shape->NearestPointXZ(queries[i++ & 1023], 15));
  }
  World::Reset();
}
BENCHMARK(BM_NearestPoint15);

void BM_InterpolateAhead(benchmark::State& state) {
  Shape* shape = LaneShape();
  float t = 0;
  for (auto _ : state) {
    t += 0.0007f;
    if (t > 1) t -= 1;
    benchmark::DoNotOptimize(shape->Interpolate(t + 0.0001f));
  }
  World::Reset();
}
BENCHMARK(BM_InterpolateAhead);

// A lane rebuilt through 40 points, measured, and searched once (which builds the world cache).
void BM_RebuildLaneAndSearch(benchmark::State& state) {
  Shape* shape = LaneShape();
  const auto pts = LanePoints(40);
  for (auto _ : state) {
    shape->RebuildFromWorldPoints(pts);
    benchmark::DoNotOptimize(shape->NearestPointXZ(pts[20], 15));
  }
  World::Reset();
}
BENCHMARK(BM_RebuildLaneAndSearch);

}  // namespace

BENCHMARK_MAIN();
