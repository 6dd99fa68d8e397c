#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/render/GL.h"
#include "platform/render/Screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's safe-area insets (CSS env(), non-zero only where the page runs under a notch or a
// home indicator, which viewport-fit=cover allows) in the canvas's own pixels; 0 for an edge of
// the canvas that does not touch that edge of the page (a wide screen's centred column).
EM_JS(double, fr_page_safe_inset, (int bottom), {
  var canvas = Module['canvas'];
  if (!canvas || !canvas.clientHeight) return 0;
  var probe = document.getElementById('fr-safe-probe');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'fr-safe-probe';
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;width:0;height:0;' +
      'padding-top:env(safe-area-inset-top,0px);padding-bottom:env(safe-area-inset-bottom,0px)';
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  var css = parseFloat(bottom ? style.paddingBottom : style.paddingTop) || 0;
  var box = canvas.getBoundingClientRect();
  var reaches = bottom ? box.bottom >= window.innerHeight - 1 : box.top <= 1;
  return reaches ? css * canvas.height / canvas.clientHeight : 0;
});
#endif

namespace fr {

namespace {
struct State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool ownsVideo = false;
  bool offscreen = false;
  int insetsW = 0, insetsH = 0;  // the size the page's insets were read for
};
State& S() {
  static State s;
  return s;
}

bool TryContext(const WindowConfig& c, bool gles) {
  auto& s = S();
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (c.mode == RenderMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
  s.window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
  if (!s.window) return false;
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context || !gl::Load()) {
    if (s.context) SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    return false;
  }
  s.gles = gles;
  return true;
}
}  // namespace

bool Window::Open(const WindowConfig& c) {
  auto& s = S();
  if (s.window) return true;
  if (c.mode == RenderMode::Null) return false;
#ifndef __EMSCRIPTEN__
  // (The browser has one surface, the page's canvas: offscreen runs draw there too.)
  if (c.mode == RenderMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Warning(std::string("no video: ") + SDL_GetError());
      return false;
    }
    s.ownsVideo = true;
  }
#ifdef __EMSCRIPTEN__
  const bool esFirst = true;  // WebGL 2 is OpenGL ES 3.0
#else
  const bool esFirst = c.gles;
#endif
  const bool ok = esFirst ? (TryContext(c, true) || TryContext(c, false)) : (TryContext(c, false) || TryContext(c, true));
  if (!ok) {
    Log::Warning(std::string("no OpenGL context: ") + SDL_GetError());
    if (s.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.ownsVideo = false;
    return false;
  }
  SDL_GL_SetSwapInterval(c.vsync && c.mode == RenderMode::Window ? 1 : 0);
  s.offscreen = c.mode == RenderMode::Offscreen;
  int w = 0, h = 0;
  DrawableSize(w, h);
  Screen::SetSize(w, h, 160.0f * (c.width > 0 ? static_cast<float>(w) / c.width : 1.0f));
  Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(gl::GetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ", " + std::to_string(w) + "x" +
            std::to_string(h));
  return true;
}

void Window::Close() {
  auto& s = S();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  if (s.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.ownsVideo = false;
}

bool Window::isOpen() { return S().window != nullptr; }
bool Window::isGles() { return S().gles; }
SDL_Window* Window::handle() { return S().window; }

void Window::DrawableSize(int& w, int& h) {
  auto& s = S();
  w = h = 0;
  if (s.window) SDL_GL_GetDrawableSize(s.window, &w, &h);
#ifdef __EMSCRIPTEN__
  // The browser says where its notch and home indicator are; read them again when the canvas
  // changes size (a rotation moves them).
  if (s.window && (w != s.insetsW || h != s.insetsH)) {
    s.insetsW = w;
    s.insetsH = h;
    Screen::SetSafeInsets({static_cast<float>(fr_page_safe_inset(0)), static_cast<float>(fr_page_safe_inset(1))});
  }
#endif
}

void Window::Swap() {
  auto& s = S();
  if (!s.window) return;
  SDL_GL_SwapWindow(s.window);
  // An offscreen surface is never shown, so its swap does not end the frame: the driver keeps
  // queueing every frame's commands (and their memory) and draws none of them. Finishing each
  // frame here keeps memory flat and puts the real drawing inside the frame's time.
  if (s.offscreen) gl::Finish();
}

}  // namespace fr
