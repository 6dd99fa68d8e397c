/*
 * Picks one run mode from the launcher's options and carries it through to a process exit code.
 * Run tests the options in a fixed order, and the first match wins. The engine demo's modes are
 * played by the private methods, while stages and the whole game are handed to StageRun and
 * GameRun. StartFrameRun makes the same choice for a caller that owns the frame loop. Both write
 * to opt_ when they fall back to headless, so a later attempt sees the changed options.
 */
#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <vector>

#include "app/DemoScene.h"
#include "app/FramePacer.h"
#include "app/FrameStats.h"
#include "app/GameRun.h"
#include "app/GameName.h"
#include "app/SaveLoop.h"
#include "app/StageRun.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/World.h"
#include "platform/ui/UIGallery.h"

namespace fr {

namespace {
// 50 frames a second, exactly: headless runs and benchmarks replay the same way every time.
constexpr float kFixedFrame = 0.02f;
// The headless demo's taps, from the loading screen on (relative to the source tree).
constexpr const char* kDemoScript = "assets/demo/whole_game.jsonl";

}  // namespace

// The special modes come first because they return whatever the stage options say: with both a
// save loop and a stage set, only the save loop runs.
int App::Run() {
  Input::AddQuitHandler([] { Application::Quit(); });
  if (opt_.saveLoop >= 0) return SaveLoop(opt_).Run();
  if (!opt_.uiGallery.empty()) return RunUiGallery();
  if (!opt_.screenshot.empty() && opt_.engineDemo) return RunScreenshot();
  if (opt_.engineDemo && opt_.bench) return RunBench();
  if (opt_.engineDemo && opt_.headless) return RunHeadless();
  if (opt_.engineDemo) return RunWindow();
  // A stage straight away (development), headless, offscreen or in a window.
  if (!opt_.stage.empty()) {
    if (opt_.headless || opt_.bench || !opt_.screenshot.empty()) return StageRun(opt_).Run();
    // A negative result means that no window opened. Zero or more is the exit code of a run that
    // did take place and is passed on.
    const int rc = StageRun(opt_).Run(true);
    if (rc >= 0) return rc;
    std::printf("No window could be opened: playing stage %s headless instead.\n", opt_.stage.c_str());
    // Set before the second StageRun is made, since that one is built from opt_.
    opt_.headless = true;
    return StageRun(opt_).Run();
  }
  // The whole game, as a player gets it.
  if (opt_.headless || opt_.bench || !opt_.screenshot.empty()) {
    // `farerush --headless` with nothing else is the demo (on a fresh profile of its own, see
    // main); with a profile or a frame count given it is a plain run to the first screen.
    if (opt_.headless && !opt_.bench && opt_.screenshot.empty() && opt_.uiScript.empty() && opt_.frames < 0 &&
        opt_.dataDir.empty()) {
      std::printf("Fare Rush - headless demo: the whole game from its start with %s\n", kDemoScript);
      // Filled in before GameRun is built, because its Start reads the touches from uiScript.
      opt_.uiScript = std::string(FR_SOURCE_DIR) + "/" + kDemoScript;
    }
    return GameRun(opt_).Run();
  }
  const int rc = GameRun(opt_).Run(true);
  if (rc >= 0) return rc;
  std::printf("No window could be opened: playing the headless demo instead.\n");
  opt_.headless = true;
  // Goes through the choice again with headless now set, so it takes the branch above and cannot
  // come back here. The demo script is added there only if no script, frame count or data folder
  // was given.
  return Run();
}

// Hands over a started run that the caller then owns, or null with the exit code in rc. When a run
// is returned, rc is left untouched.
std::unique_ptr<FrameRun> App::StartFrameRun(int& rc) {
  const bool plays = opt_.saveLoop < 0 && opt_.uiGallery.empty() && !opt_.engineDemo;
  if (!plays) {
    // These modes have no FrameRun to hand out, so they are played to their end here and only
    // their exit code is left to report.
    rc = Run();
    return nullptr;
  }
  Input::AddQuitHandler([] { Application::Quit(); });
  const bool window = !opt_.headless && !opt_.bench && opt_.screenshot.empty();
  if (!window && opt_.stage.empty() && opt_.headless && !opt_.bench && opt_.screenshot.empty() &&
      opt_.uiScript.empty() && opt_.frames < 0 && opt_.dataDir.empty()) {
    opt_.uiScript = std::string(FR_SOURCE_DIR) + "/" + kDemoScript;  // the headless demo, as Run plays it
  }
  // The second pass is reached only after a window failed to open. When no window is wanted, the
  // first pass already returns, either with a run or with its early exit code.
  for (bool inWindow : {window, false}) {
    std::unique_ptr<FrameRun> run;
    std::optional<int> early;
    if (!opt_.stage.empty()) {
      auto stage = std::make_unique<StageRun>(opt_);
      // Start gives an empty optional when the run is ready for its first frame, and an exit code
      // when it ended early. Each pass builds a new object, so nothing of a failed window attempt
      // is carried into the headless one.
      early = stage->Start(inWindow);
      run = std::move(stage);
    } else {
      auto game = std::make_unique<GameRun>(opt_);
      early = game->Start(inWindow);
      run = std::move(game);
    }
    if (!early) {
      windowed_ = inWindow;
      return run;
    }
    // Only -1 from a window attempt leads to a retry. Another early code, such as GameRun's 2 for
    // an unreadable script, goes straight back to the caller.
    if (*early == -1 && inWindow) {
      std::printf("No window could be opened: playing headless instead.\n");
      opt_.headless = true;
      continue;
    }
    rc = *early;
    return nullptr;
  }
  rc = 1;
  return nullptr;
}

int App::LoadContent() { return BuildDemoScene(); }

int App::RunHeadless() {
  std::printf("Fare Rush - headless demo (seed %llu)\n", static_cast<unsigned long long>(opt_.seed));
  Renderer::Init({RenderMode::Null, opt_.windowWidth, opt_.windowHeight});
  const int wanted = LoadContent();
  // A frame count from the options wins, 0 included; a negative one means the scene's own length.
  const int frames = opt_.frames >= 0 ? opt_.frames : wanted;
  for (int i = 0; i < frames && !Application::isQuitRequested(); ++i) {
    Input::BeginFrame();
    World::Get().Step(kFixedFrame);
    Renderer::Render();
  }
  std::printf("done: %d frames, %.2f s of game time, %.2f s real\n", frames, Time::time(), Time::unscaledTime());
  World::Reset();
  Renderer::Shutdown();
  return 0;
}

int App::RunWindow() {
  if (!Renderer::Init({RenderMode::Window, opt_.windowWidth, opt_.windowHeight, kGameTitle}) || !Renderer::hasGpu()) {
    std::printf("No window could be opened: playing the headless demo instead.\n");
    // Closes what the failed attempt left of the renderer before RunHeadless calls Init again with
    // the null one.
    Renderer::Shutdown();
    opt_.headless = true;
    return RunHeadless();
  }
  AudioSystem::Init();
  LoadContent();
  // Made after the content is loaded: the first BeginFrame counts from here, so the loading time
  // does not end up in the first step.
  FramePacer pacer;
  int64_t frame = 0;
  while (!Application::isQuitRequested()) {
    Input::BeginFrame();
    // Asked after BeginFrame has taken in this frame's input, so a quit ends the loop before
    // another step is played.
    if (Input::quitRequested()) break;
    World::Get().Step(pacer.BeginFrame());
    Renderer::Render();
    ++frame;
    // Tested after the frame is drawn and before the pacer sleeps: the last frame does not wait,
    // and a count of 0 still draws one frame.
    if (opt_.frames >= 0 && frame >= opt_.frames) break;
    pacer.EndFrame();
  }
  World::Reset();
  AudioSystem::Shutdown();
  Renderer::Shutdown();
  return 0;
}

// Exits with 0 when the picture was written, 1 when there is no GL context or the capture failed,
// and 2 when the demo ended before the moment asked for.
int App::RunScreenshot() {
  if (!Renderer::Init({RenderMode::Offscreen, opt_.windowWidth, opt_.windowHeight}) || !Renderer::hasGpu()) {
    std::fprintf(stderr, "farerush: no OpenGL context for the screenshot\n");
    Renderer::Shutdown();
    return 1;
  }
  const int wanted = LoadContent();
  const int frames = opt_.frames >= 0 ? opt_.frames : wanted;
  // --at is game time, which the demo slows down halfway through.
  for (int frame = 0; frame < frames && Time::time() + 1e-4f < opt_.screenshotAt; ++frame) World::Get().Step(kFixedFrame);
  // The loop may also have stopped at its frame limit. The demo's 220 frames give about 1.0 s at
  // full speed and 3.4 s at half, some 2.7 s of game time, so --at 3 ends here. The small margin
  // absorbs float rounding in the summed steps, which could otherwise cost an extra frame.
  if (Time::time() + 1e-4f < opt_.screenshotAt) {
    std::fprintf(stderr, "farerush: the engine demo ends at %.2f s of game time, before the screenshot at --at %.2f\n",
                 Time::time(), opt_.screenshotAt);
    World::Reset();
    Renderer::Shutdown();
    return 2;
  }
  const bool ok = Screenshot::Capture(opt_.screenshot);
  if (ok) std::printf("wrote %s (game time %.2f s)\n", opt_.screenshot.c_str(), Time::time());
  World::Reset();
  Renderer::Shutdown();
  return ok ? 0 : 1;
}

int App::RunUiGallery() {
  if (!Renderer::Init({RenderMode::Offscreen, opt_.windowWidth, opt_.windowHeight}) || !Renderer::hasGpu()) {
    std::fprintf(stderr, "farerush: no OpenGL context for the UI gallery\n");
    Renderer::Shutdown();
    return 1;
  }
  // The toolkit's pages, and any the game's UI code added (UIGallery::AddPage).
  const int written = UIGallery::WriteAll(opt_.uiGallery);
  const int pages = static_cast<int>(UIGallery::PageNames().size());
  Renderer::Shutdown();
  std::printf("UI gallery: %d of %d pages written to %s\n", written, pages, opt_.uiGallery.c_str());
  // One page that could not be written is enough to make the run fail.
  return written == pages ? 0 : 1;
}

int App::RunBench() {
  // Real GL where it can be had (offscreen), else the null renderer's counts.
  if (!Renderer::Init({RenderMode::Offscreen, opt_.windowWidth, opt_.windowHeight})) {
    Renderer::Init({RenderMode::Null, opt_.windowWidth, opt_.windowHeight});
  }
  const int wanted = LoadContent();
  // The demo asks for 220 frames, which is raised to 500, so 400 remain after the 100 that
  // FrameStats treats as warm-up. An explicit count is taken as it is, even a shorter one.
  const int frames = opt_.frames >= 0 ? opt_.frames : std::max(wanted, 500);
  FrameStats stats;
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    stats.TimedFrame(kFixedFrame);
  }
  stats.Print(stdout, "engine demo");
  World::Reset();
  Renderer::Shutdown();
  return 0;
}

}  // namespace fr
