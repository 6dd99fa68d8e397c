#include "app/RunDisplay.h"

#include <cstdio>

#include "app/GameName.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"

namespace fr {

int OpenRunDisplay(const Options& opt, bool window) {
  if (window) {
    if (!Renderer::Init({RenderMode::Window, opt.windowWidth, opt.windowHeight, kGameTitle}) || !Renderer::hasGpu()) {
      Renderer::Shutdown();
      return -1;
    }
    AudioSystem::Init();
  } else if (!opt.screenshot.empty()) {
    if (!Renderer::Init({RenderMode::Offscreen, opt.windowWidth, opt.windowHeight}) || !Renderer::hasGpu()) {
      std::fprintf(stderr, "farerush: no OpenGL context for the screenshot\n");
      Renderer::Shutdown();
      return 1;
    }
  } else if (opt.bench && !opt.headless) {
    // Real drawing where a GL context can be had (offscreen), else the null renderer's counts.
    if (!Renderer::Init({RenderMode::Offscreen, opt.windowWidth, opt.windowHeight})) {
      Renderer::Init({RenderMode::Null, opt.windowWidth, opt.windowHeight});
    }
  } else {
    Renderer::Init({RenderMode::Null, opt.windowWidth, opt.windowHeight});
  }
  return 0;
}

}  // namespace fr
