#pragma once
#include <string>

struct SDL_Window;

namespace fr {

enum class RenderMode {
  Null,       // no window, no GL: headless runs and unit tests
  Window,     // a desktop or phone window
  Offscreen,  // real GL without a display (SDL's offscreen video driver): screenshots, CI
};

struct WindowConfig {
  RenderMode mode = RenderMode::Window;
  int width = 540;  // portrait, in window points
  int height = 960;
  std::string title{};  // the game names its window
  bool resizable = true;
  bool vsync = true;
  bool gles = false;  // ask for OpenGL ES 3.0 first (the phone path, also on a desktop)
};

// The SDL window and its OpenGL context (3.3 core, or ES 3.0 where core is unavailable).
class Window {
 public:
  // False (and a log line) when no window or context can be made; nothing stays open then.
  static bool Open(const WindowConfig& config);
  static void Close();
  static bool isOpen();
  static bool isGles();
  static SDL_Window* handle();
  // Drawable size in pixels (differs from the window size on high-density screens).
  static void DrawableSize(int& w, int& h);
  static void Swap();
};

}  // namespace fr
