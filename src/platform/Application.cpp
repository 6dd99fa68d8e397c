/*
 * Holds the process-wide paths, platform and quit hooks in one state object built on first use and
 * guarded by a single mutex; the quit flag is atomic and needs no lock. A path getter returns the
 * value that was set, or works out a default when that value is empty. Quitting takes two steps:
 * Quit only raises a flag to be polled, and RunQuitHooks then empties the hook map in key order.
 * The mutex is not recursive, so code that holds it must not call another method that takes it.
 */
#include "platform/Application.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/Log.h"

namespace fr {

namespace fs = std::filesystem;

namespace {

// Ids are handed out in rising order, so hooks of equal order sort by registration, and no two
// keys compare equal, so no hook is lost on insertion.
struct HookKey {
  int order;
  int id;
  bool operator<(const HookKey& o) const { return order != o.order ? order < o.order : id < o.id; }
};

struct AppState {
  std::mutex mu;
  std::string streamingAssets, data, persistent, folderName;  // set by the game or tests; empty = default
  std::string defaultStreamingAssets;              // found once
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::atomic<bool> quitRequested{false};
  int nextHookId = 1;
  std::map<HookKey, Application::QuitHook> hooks;
};

AppState& S() {
  static AppState s;
  return s;
}

// Falls back to the working directory when the link cannot be read, as on a system without /proc.
fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return fs::current_path(ec);
  return exe.parent_path();
}

// Tries each folder from the executable's upwards: from /a/build/bin it looks for
// /a/build/bin/assets, then /a/build/assets, then /a/assets.
std::string FindStreamingAssets() {
  const fs::path start = ExecutableDir();
  std::error_code ec;
  for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
    // The root is its own parent, so without this test the walk would never end.
    if (dir == dir.parent_path()) break;
  }
  return (start / "assets").string();
}

std::string ExecutableName() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec || exe.filename().empty() ? std::string("app") : exe.filename().string();
}

// An XDG_DATA_HOME that is not absolute is ignored. After it come HOME, the user's password entry
// and at last the working directory.
std::string DefaultPersistentPath(const std::string& folder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/" + folder;
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) {
    std::error_code ec;
    h = fs::current_path(ec).string();
  }
  return h + "/.local/share/" + folder;
}

}  // namespace

std::string Application::streamingAssetsPath() {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.streamingAssets.empty()) return s.streamingAssets;
  // The search checks the disk at every level, so its result is kept for later calls.
  if (s.defaultStreamingAssets.empty()) s.defaultStreamingAssets = FindStreamingAssets();
  return s.defaultStreamingAssets;
}

void Application::SetStreamingAssetsPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().streamingAssets = path;
}

std::string Application::dataPath() {
  {
    // This lock must end before streamingAssetsPath is called below, since that takes the same
    // mutex.
    std::lock_guard<std::mutex> lock(S().mu);
    if (!S().data.empty()) return S().data;
  }
  fs::path assets(streamingAssetsPath());
  // With a trailing slash, "/x/assets/" has no file name and its parent is "/x/assets"; this extra
  // step makes the final parent "/x" in both forms.
  if (!assets.has_filename()) assets = assets.parent_path();  // "…/assets/"
  return assets.parent_path().string();
}

void Application::SetDataPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().data = path;
}

std::string Application::persistentDataPath() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    if (!S().persistent.empty()) {
      path = S().persistent;
    } else {
      // Reads folderName directly because dataFolderName would lock the mutex already held here.
      path = DefaultPersistentPath(S().folderName.empty() ? ExecutableName() : S().folderName);
    }
  }
  std::error_code ec;
  // Runs on every call, so a folder deleted meanwhile is made again. A failure is logged and the
  // path is still returned.
  fs::create_directories(path, ec);
  if (ec) Log::Error("Application: cannot create the data folder " + path + ": " + ec.message());
  return path;
}

void Application::SetPersistentDataPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().persistent = path;
}

std::string Application::dataFolderName() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().folderName.empty() ? ExecutableName() : S().folderName;
}

void Application::SetDataFolderName(const std::string& name) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().folderName = name;
}

RuntimePlatform Application::platform() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().platform;
}

void Application::SetPlatform(RuntimePlatform p) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().platform = p;
}

void Application::Quit() { S().quitRequested = true; }

bool Application::isQuitRequested() { return S().quitRequested; }

void Application::CancelQuit() { S().quitRequested = false; }

int Application::AddQuitHook(QuitHook hook, int order) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  int id = s.nextHookId++;
  s.hooks.emplace(HookKey{order, id}, std::move(hook));
  return id;
}

void Application::RemoveQuitHook(int id) {
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // The map is sorted by order before id, so an id has to be searched for; an unknown one changes
  // nothing.
  for (auto it = s.hooks.begin(); it != s.hooks.end(); ++it) {
    if (it->first.id == id) {
      s.hooks.erase(it);
      return;
    }
  }
}

void Application::RunQuitHooks() {
  auto& s = S();
  int lastId;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    // The highest id given out so far. With ids 1 to 3 registered, a hook added during the run
    // gets 4 and is passed over even if its order sorts first.
    lastId = s.nextHookId - 1;
  }
  // Take one hook at a time, so a hook that removes a later one is obeyed; hooks added while
  // quitting wait for the next call.
  for (;;) {
    QuitHook hook;
    {
      std::lock_guard<std::mutex> lock(s.mu);
      auto it = s.hooks.begin();
      while (it != s.hooks.end() && it->first.id > lastId) ++it;
      if (it == s.hooks.end()) break;
      // The hook is moved out and erased under the lock but called after it is released, so it can
      // add or remove hooks without deadlock, and one that throws is not run again.
      hook = std::move(it->second);
      s.hooks.erase(it);
    }
    // One failing hook must not keep the others (the settings store flush) from running.
    try {
      if (hook) hook();
    } catch (const std::exception& e) {
      Log::Error(std::string("Application: a quit hook failed: ") + e.what());
    } catch (...) {
      Log::Error("Application: a quit hook failed");
    }
  }
}

}  // namespace fr
