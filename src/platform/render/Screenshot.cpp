/*
 * Turns the current scene into a PNG: CaptureAt steps the world to the wanted time, Capture
 * renders and reads the pixels back, and SavePng writes them through SDL_image.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace fr {

bool Screenshot::SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return false;
  // The surface borrows the vector's memory without copying it, so the vector must outlive the
  // surface; SDL_FreeSurface leaves the pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) Log::Error("cannot write " + path + ": " + IMG_GetError());
  return ok;
}

bool Screenshot::Capture(const std::string& path) {
  if (!Renderer::hasGpu()) {
    Log::Error("screenshot: no GPU context");
    return false;
  }
  Renderer::Render(false);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!Renderer::ReadPixels(px, w, h)) return false;
  const bool ok = SavePng(path, px, w, h);
  if (ok) Log::Info("screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return ok;
}

bool Screenshot::CaptureAt(const std::string& path, float seconds, float dt) {
  // The half step below ends the loop at the nearest step: for 0.22 s at dt 0.1 it stops at 0.2,
  // not 0.3.
  if (dt <= 0) dt = 1.0f / 30.0f;
  while (Time::unscaledTime() + dt * 0.5f < seconds) World::Get().Step(dt);
  return Capture(path);
}

}  // namespace fr
