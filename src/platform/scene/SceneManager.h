#pragma once
#include <functional>
#include <memory>
#include <string>

namespace fr {

// A background scene load: progress 0..1 for a splash screen, done once the scene is active.
// With allowSceneActivation false it holds at 0.9 until allowed.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

// Scenes by name; the file is the resource "Scenes/<name>". Loading a scene destroys every
// object of the current one except those kept across scenes.
class SceneManager {
 public:
  // Loads at the end of the current frame (game code may call it from anywhere).
  static void LoadScene(const std::string& name);
  // Loads right now; false (logged) when the scene cannot be read.
  static bool LoadSceneNow(const std::string& name);
  // Reads and parses off the main thread, then builds a slice of objects each frame.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  static const std::string& activeSceneName();

  using Hook = std::function<void(const std::string& sceneName)>;
  // Before the old scene's objects are destroyed, and after the new one is active.
  static int AddSceneUnloadingHook(Hook h);
  static int AddSceneLoadedHook(Hook h);
  static void RemoveHook(int id);
  // Asked when game code calls LoadScene, before the load is queued; false drops the request.
  // For a harness that plays one scene on its own (a scripted stage run): it reports where the
  // game wanted to go instead of going there. One hook at a time; none (the default) loads.
  using RequestHook = std::function<bool(const std::string& sceneName)>;
  static void SetLoadRequestHook(RequestHook hook);

  // How many objects a background load builds per frame.
  static void SetAsyncBudget(int nodesPerFrame);
  // With blocking on, a background load waits for its file to be read and parsed in its first
  // frame instead of polling: the number of frames a load takes is then the same on every
  // machine (runs on the fixed clock). Building still goes by the per-frame budget.
  static void SetBlockingLoads(bool on);
};

}  // namespace fr
