/*
 * Runs a frame from scene to screen around one shared state. Render gathers the scene into the
 * frame, adds the blur, lets overlays fill the 2D canvas, then either hands everything to GL or
 * counts what it would have drawn. Init must succeed with a window for the GL path; otherwise the
 * mode stays Null and Render still works, with counters only.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RadialBlurState.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/Screen.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
struct Overlay {
  int id;
  int order;
  std::function<void()> draw;
};
struct State {
  RenderMode mode = RenderMode::Null;
  GlRenderer gl;
  bool gpu = false;
  SceneCollector collector;
  RenderFrame frame;
  RenderStats stats;
  RadialBlurState blur;
  std::vector<Overlay> overlays;
  std::vector<Overlay> overlayWalk;  // the copy a frame walks, kept so that its buffer is reused
  int nextOverlay = 1;
  bool hooked = false;
};
// The world reset drops what was gathered from the scene, the blur and the canvas, but keeps the
// overlays and the GL context. The flag is set before the hook is added, so a nested call cannot
// add it twice.
State& S() {
  static State s;
  if (!s.hooked) {
    s.hooked = true;
    World::Get().AddResetHook([] {
      S().collector.Reset();
      S().frame.Clear();
      S().blur.Stop();
      Canvas2D::Clear();
    });
  }
  return s;
}
}  // namespace

bool Renderer::Init(const WindowConfig& config) {
  auto& s = S();
  // A running renderer asked for its present mode returns here, without applying the rest of the
  // config.
  if (s.gpu && config.mode == s.mode) return true;
  if (s.gpu) Shutdown();
  // Null until both window and shaders are ready, so each failure below leaves a usable null
  // renderer.
  s.mode = RenderMode::Null;
  s.gpu = false;
  if (config.mode == RenderMode::Null) {
    Screen::SetSize(config.width, config.height);
    return true;
  }
  if (!Window::Open(config)) {
    Log::Warning("renderer: no window, drawing nothing (null renderer)");
    Screen::SetSize(config.width, config.height);
    return false;
  }
  if (!s.gl.Init(Window::isGles())) {
    Log::Error("renderer: shaders failed, drawing nothing (null renderer)");
    Window::Close();
    return false;
  }
  s.mode = config.mode;
  s.gpu = true;
  return true;
}

void Renderer::Shutdown() {
  auto& s = S();
  if (s.gpu) s.gl.Shutdown();
  s.collector.Reset();
  s.frame.Clear();
  Window::Close();
  s.gpu = false;
  s.mode = RenderMode::Null;
}

RenderMode Renderer::mode() { return S().mode; }
bool Renderer::hasGpu() { return S().gpu; }
const RenderStats& Renderer::stats() { return S().stats; }
const RenderFrame& Renderer::lastFrame() { return S().frame; }

void Renderer::Render(bool present) {
  auto& s = S();
  const auto t0 = std::chrono::steady_clock::now();
  s.stats = RenderStats{};
  int w = Screen::width(), h = Screen::height();
  if (s.gpu) {
    Window::DrawableSize(w, h);
    // A drawable of zero size keeps the last screen size.
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h, Screen::dpi());
  }
  s.collector.Collect(Camera::main(), s.frame, s.stats);
  // Must follow Collect, which clears the frame and with it the blur strength.
  s.frame.blurStrength = s.blur.StrengthAt(Time::time());
  s.frame.blurCenter = s.blur.center;
  // Overlays may add or remove overlays: walk a copy.
  s.overlayWalk.assign(s.overlays.begin(), s.overlays.end());
  // Because of the copy, an overlay removed by an earlier callback still runs this frame, and one
  // added now first runs in the next.
  for (auto& o : s.overlayWalk) o.draw();
  // Six vertices make one quad: a batch of 24 is 4 particles.
  for (const auto& b : s.frame.particles) s.stats.particles += static_cast<int>(b.vertexCount / 6);

  if (s.gpu) {
    s.gl.Draw(s.frame, w, h, s.stats);
  } else {
    // Count what GL would have drawn.
    const RenderFrame& f = s.frame;
    if (f.hasCamera) {
      // With sky, three opaque items, one shadow batch and an active blur this adds 1 + 3 + 1 + 1
      // = 6.
      s.stats.drawCalls += (f.drawSky ? 1 : 0) + static_cast<int>(f.opaque.size() + f.transparent.size() +
                                                                  f.shadows.size() + f.particles.size()) +
                           (f.blurStrength > 0 ? 1 : 0);
    }
    s.stats.uiBatches = static_cast<int>(Canvas2D::batches().size());
    s.stats.drawCalls += s.stats.uiBatches;
  }
  // Read before the canvas is cleared below; its contents last one frame.
  s.stats.triangles += static_cast<long long>(Canvas2D::vertices().size() / 3);
  Canvas2D::Clear();
  if (s.gpu && present) Window::Swap();
  // The swap lies inside the measured span, so time spent waiting in it counts too.
  s.stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Renderer::PlayRadialBlur(float duration, float strength, Vector2 center) {
  S().blur.Play(Time::time(), duration, strength, center);
}
void Renderer::StopRadialBlur() { S().blur.Stop(); }
float Renderer::radialBlurStrength() { return S().blur.StrengthAt(Time::time()); }

int Renderer::AddOverlay(std::function<void()> draw, int order) {
  auto& s = S();
  const int id = s.nextOverlay++;
  s.overlays.push_back({id, order, std::move(draw)});
  // Stable, so equal orders run as added: orders 0, 5, 0 run first, third, second.
  std::stable_sort(s.overlays.begin(), s.overlays.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}

void Renderer::RemoveOverlay(int id) {
  // Ids are not reused, so a stale or unknown id removes nothing.
  auto& o = S().overlays;
  o.erase(std::remove_if(o.begin(), o.end(), [id](const Overlay& x) { return x.id == id; }), o.end());
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  auto& s = S();
  // Without a GPU the size and the pixel buffer are left as they were.
  if (!s.gpu) return false;
  Window::DrawableSize(w, h);
  return s.gl.ReadPixels(w, h, rgba);
}

}  // namespace fr
