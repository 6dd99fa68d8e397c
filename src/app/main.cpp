#include <cstdio>
#include <chrono>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/GameRun.h"
#include "app/GameName.h"
#include "app/Options.h"
#include "flow/GameAnalytics.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/WebPackages.h"
#include "platform/WebStorage.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

using namespace fr;

namespace {

// The data folder, the log, the settings store and the analytics queue, then the profile the run
// starts from. An exit code when the launch ends here (--analytics-dump).
std::optional<int> OpenDataFolder(const Options& opt, bool demo, const timespec& started) {
  if (demo) {
    const std::string folder = Application::persistentDataPath() + "/demo";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    Application::SetPersistentDataPath(folder);
  }
  const std::string dataDir = Application::persistentDataPath();
  if (opt.analyticsDump) return GameAnalytics::Dump(dataDir);
#ifdef __EMSCRIPTEN__
  // The console shows the log already; a log file in the kept folder would be copied into the
  // browser's storage at every save.
  const std::string logFile = opt.logFile.empty() ? "/tmp/farerush.log" : opt.logFile;
#else
  const std::string logFile = opt.logFile.empty() ? dataDir + "/farerush.log" : opt.logFile;
#endif
  if (!Log::OpenFile(logFile)) std::fprintf(stderr, "farerush: cannot write the log file %s\n", logFile.c_str());
  Log::Info("Fare Rush starting; data in " + dataDir);
  Prefs::Open(dataDir);
  GameAnalytics::Start(dataDir);
  if (demo) {
    GameRun::MakeDemoProfile();
  } else if (opt.tutorialDone) {
    GameRun::MarkTutorialDone();
  }
  if (opt.bench) {
    std::fprintf(stderr, "main at %lld.%09ld s\n", static_cast<long long>(started.tv_sec), started.tv_nsec);
  }
  return std::nullopt;
}

// A clean quit: the game's quit hooks, then the settings store's final flush.
void CloseDataFolder() {
  Application::RunQuitHooks();
  Log::CloseFile();
}

#ifdef __EMSCRIPTEN__
// The browser build: the page calls the run's frame step once per display frame; the launch
// waits for the data folder to come out of the browser's storage first.
struct WebLaunch {
  Options opt;
  bool demo = false;
  timespec started{};
  std::unique_ptr<App> app;
  std::unique_ptr<FrameRun> run;
};

void End(WebLaunch& w, int rc) {
  w.run.reset();
  w.app.reset();
  CloseDataFolder();
  WebStorage::Persist();
  std::printf("{\"event\":\"exit\",\"code\":%d}\n", rc);
  std::fflush(stdout);
}

void WebStart(WebLaunch& w);

void WebFrame(void* arg) {
  auto& w = *static_cast<WebLaunch*>(arg);
  if (!w.run) return;
  // A run on the fixed clock (headless, a benchmark) plays as many frames as fit in most of a
  // display frame; a window's run plays one.
  const double start = emscripten_get_now();
  bool more = true;
  do {
    more = w.run->Frame();
  } while (more && !w.app->windowed() && emscripten_get_now() - start < 12.0);
  if (more) return;
  emscripten_cancel_main_loop();
  End(w, w.run->Finish());
}

// A run that starts straight on a stage (--stage: benchmarks, scripted drives) skips the splash
// screen that would download its map: it waits for every map package before it opens.
void WebWaitForMaps(void* arg) {
  auto& w = *static_cast<WebLaunch*>(arg);
  const WebPackages::Status all = WebPackages::Get(WebPackages::kAll);
  if (all.state == WebPackages::State::Fetching) return;
  emscripten_cancel_main_loop();
  if (all.state == WebPackages::State::Failed) {
    std::fprintf(stderr, "farerush: the maps could not be downloaded: %s\n", all.error.c_str());
    return End(w, 1);
  }
  WebStart(w);
}

void WebStart(WebLaunch& w) {
  if (!w.opt.stage.empty() && !WebPackages::IsReady(WebPackages::kAll)) {
    WebPackages::Request(WebPackages::kAll);
    emscripten_set_main_loop_arg(WebWaitForMaps, &w, 0, 0);
    return;
  }
  if (auto rc = OpenDataFolder(w.opt, w.demo, w.started)) return End(w, *rc);
  w.app = std::make_unique<App>(w.opt);
  int rc = 0;
  w.run = w.app->StartFrameRun(rc);
  if (!w.run) return End(w, rc);
  emscripten_set_main_loop_arg(WebFrame, &w, 0, 0);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  timespec started{};
  clock_gettime(CLOCK_REALTIME, &started);
#ifdef __GLIBC__
  // Big blocks (decoded images, the driver's texture storage) get their own mappings, handed
  // back to the system when freed. Left to itself, glibc raises that threshold after the first
  // such block is freed, and the next ones stay in the heap once freed: 50-100 MB of resident
  // memory after the atlas pages' decode, for the whole run.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opt = Options::Parse(args, error);
  if (!opt) {
    std::fprintf(stderr, "farerush: %s\n%s", error.c_str(), Options::Usage());
    return 2;
  }
  if (opt->help) {
    std::printf("%s", Options::Usage());
    return 0;
  }
#ifdef __EMSCRIPTEN__
  opt->events = true;  // the page's tests read the event lines on the console
#endif
  Random::InitState(opt->seed);
  if (opt->clockAhead > 0) {
    WallClock::Override() = [ahead = std::chrono::seconds(opt->clockAhead)] { return std::chrono::system_clock::now() + ahead; };
  }
  // Shipped read-only files (Config/*.msconfig and the generated content) live in the build's
  // assets folder; resources come from the source tree first, then from what the build made.
  Application::SetStreamingAssetsPath(std::string(FR_BINARY_DIR) + "/assets");
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
  Application::SetDataFolderName(kDataFolderName);
  if (!opt->dataDir.empty()) Application::SetPersistentDataPath(opt->dataDir);
  // The headless demo plays on a profile of its own, fresh every time: it must not win stages,
  // spend fuel or pay coins on the player's profile, and it plays the same every run.
  const bool demo = opt->headless && opt->stage.empty() && !opt->engineDemo && opt->uiGallery.empty() &&
                    opt->screenshot.empty() && !opt->bench && opt->dataDir.empty() && opt->uiScript.empty() &&
                    opt->frames < 0;
#ifdef __EMSCRIPTEN__
  // Lives as long as the page; the runtime stays up after main returns.
  static WebLaunch w;
  w.opt = *opt;
  w.demo = demo;
  w.started = started;
  WebStorage::Mount(Application::persistentDataPath(), [] { WebStart(w); });
  return 0;
#else
  if (auto rc = OpenDataFolder(*opt, demo, started)) return *rc;
  const int rc = App(*opt).Run();
  CloseDataFolder();
  return rc;
#endif
}
