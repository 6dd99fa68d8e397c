#include <cstdio>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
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
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"

using namespace fr;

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
  Random::InitState(opt->seed);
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
  if (demo) {
    const std::string folder = Application::persistentDataPath() + "/demo";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    Application::SetPersistentDataPath(folder);
  }
  const std::string dataDir = Application::persistentDataPath();
  if (opt->analyticsDump) return GameAnalytics::Dump(dataDir);
  const std::string logFile = opt->logFile.empty() ? dataDir + "/farerush.log" : opt->logFile;
  if (!Log::OpenFile(logFile)) std::fprintf(stderr, "farerush: cannot write the log file %s\n", logFile.c_str());
  Log::Info("Fare Rush starting; data in " + dataDir);
  Prefs::Open(dataDir);
  GameAnalytics::Start(dataDir);
  if (demo) {
    GameRun::MakeDemoProfile();
  } else if (opt->tutorialDone) {
    GameRun::MarkTutorialDone();
  }
  if (opt->bench) {
    std::fprintf(stderr, "main at %lld.%09ld s\n", static_cast<long long>(started.tv_sec), started.tv_nsec);
  }
  const int rc = App(*opt).Run();
  // A clean quit: the game's quit hooks, then the settings store's final flush.
  Application::RunQuitHooks();
  Log::CloseFile();
  return rc;
}
