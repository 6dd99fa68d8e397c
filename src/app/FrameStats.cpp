#include "app/FrameStats.h"

#include <algorithm>
#include <chrono>

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}
}  // namespace

void FrameStats::TimedFrame(float dt) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  World::Get().Step(dt);
  const auto t1 = Clock::now();
  Renderer::Render();
  const auto t2 = Clock::now();
  simUs_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  drawUs_.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  drawCalls_.push_back(Renderer::stats().drawCalls);
  triangles_.push_back(static_cast<double>(Renderer::stats().triangles));
}

void FrameStats::Print(FILE* out, const std::string& title) const {
  std::fprintf(out, "bench: %s, %d frames, renderer %s\n", title.c_str(), frames(),
               Renderer::hasGpu() ? "OpenGL (offscreen)" : "null");
  std::fprintf(out, "  simulation  median %8.1f us   p99 %8.1f us\n", Percentile(simUs_, 0.5), Percentile(simUs_, 0.99));
  std::fprintf(out, "  rendering   median %8.1f us   p99 %8.1f us\n", Percentile(drawUs_, 0.5), Percentile(drawUs_, 0.99));
  std::fprintf(out, "  draw calls  median %8.0f      max %8.0f\n", Percentile(drawCalls_, 0.5), Percentile(drawCalls_, 1.0));
  std::fprintf(out, "  triangles   median %8.0f      max %8.0f\n", Percentile(triangles_, 0.5), Percentile(triangles_, 1.0));
}

}  // namespace fr
