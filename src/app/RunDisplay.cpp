#include "app/RunDisplay.h"

#include <cstdio>

#include "app/GameName.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteRegistry.h"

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
  // A drawn screen picks the atlas set of its size (a window's drawable may have more pixels
  // than its points); headless runs keep the full set, as there is nothing to draw.
  if (Renderer::hasGpu()) SpriteRegistry::SetScreenScale(AtlasScaleFor(Screen::width(), Screen::height()));
  return 0;
}

float AtlasScaleFor(int width, int height) {
  // The canvases' scale where it is smallest: every screen's layout fits the reference canvas.
  return Canvas::ScaleFor({static_cast<float>(width), static_cast<float>(height)}, {1080, 1920}, 0,
                          Canvas::ScreenMatchMode::Expand);
}

}  // namespace fr
