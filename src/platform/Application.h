#pragma once
#include <functional>
#include <string>

namespace fr {

enum class RuntimePlatform { Desktop, Android, IPhone };

// Facts about the running application that the game asks the engine for: where the shipped
// read-only files are, where the application's own data lives, which platform this is, and
// the clean-quit sequence. All static; every path can be set (an empty text restores the
// default), so tools and tests can point the game elsewhere.
class Application {
 public:
  using QuitHook = std::function<void()>;

  // Hooks with a higher order run later. Stores that other hooks write into (the settings
  // store) register with kLateQuitOrder so they flush after the game has put its state away.
  static constexpr int kDefaultQuitOrder = 0;
  static constexpr int kLateQuitOrder = 100;

  // The folder of shipped read-only files. Default: the first "assets" folder found next to
  // the executable or in one of its parent folders (the repository's assets/ when run from
  // a build tree); the executable's folder + "/assets" when there is none.
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& path);

  // The application's data folder. On desktop the parent of the streaming-assets folder
  // unless set.
  static std::string dataPath();
  static void SetDataPath(const std::string& path);

  // The writable per-user folder for the settings store and the log, created when asked
  // for. Default: $XDG_DATA_HOME/<data folder name>, else ~/.local/share/<data folder name>.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The name of that per-user folder; the game gives its own. Default: the executable's name.
  static std::string dataFolderName();
  static void SetDataFolderName(const std::string& name);

  static RuntimePlatform platform();
  // For tests and tools that need the Android or iOS forms of shipped-file locations.
  static void SetPlatform(RuntimePlatform p);

  // Asks the main loop to end; the loop then runs the quit hooks and exits.
  static void Quit();
  static bool isQuitRequested();
  // Calls off a requested quit (the loop has not ended yet); for tests that quit on purpose.
  static void CancelQuit();

  // Registers a callback for the clean quit; returns an id for RemoveQuitHook.
  static int AddQuitHook(QuitHook hook, int order = kDefaultQuitOrder);
  static void RemoveQuitHook(int id);
  // Runs every registered hook once, by order and then in registration order, and forgets
  // them: a second call runs only hooks registered since. A hook may register or remove hooks.
  static void RunQuitHooks();
};

}  // namespace fr
