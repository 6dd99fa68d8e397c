#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Window.h"

namespace fr {

// The renderer: a view of the scene. Each Render() gathers what the scene holds (from the main
// camera), draws it with GL, or, in null mode, only counts what it would draw, then draws the
// frame's 2D canvas (overlay callbacks first) and presents.
//
// App loop:  Renderer::Init(config)            once (falls back to null when GL is unavailable)
//            Input::BeginFrame(); World::Get().Step(dt); Renderer::Render();   every frame
//            Renderer::Shutdown()              at exit
class Renderer {
 public:
  static bool Init(const WindowConfig& config);
  static void Shutdown();
  static RenderMode mode();
  static bool hasGpu();  // a GL context is there

  // Renders the frame and presents it (unless `present` is false: screenshots read it first).
  static void Render(bool present = true);
  static const RenderStats& stats();
  // The last gathered frame (tests and tools look at it).
  static const RenderFrame& lastFrame();

  // Full-screen radial blur of the 3D image for `duration` seconds of game time, fading out.
  static void PlayRadialBlur(float duration, float strength = 0.25f, Vector2 center = {0.5f, 0.5f});
  static void StopRadialBlur();
  // Strength now (0 when not playing).
  static float radialBlurStrength();

  // Calls made during Render, after the 3D image and before the canvas is drawn: the UI
  // toolkit draws its canvases here. Lower order first.
  static int AddOverlay(std::function<void()> draw, int order = 0);
  static void RemoveOverlay(int id);

  // The rendered image, RGBA rows top first; false without a GPU. Call after Render(false).
  static bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
};

}  // namespace fr
