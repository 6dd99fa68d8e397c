/*
 * Replaces the current scene with another, either in one go or in slices over several frames.
 * LoadScene asks the request hook and queues LoadSceneNow for the end of the frame; LoadSceneAsync
 * parses through a future and then advances from an end-of-frame hook. Both paths switch in the
 * same order: unloading hooks, destroying the old scene, setting the active name, resolving
 * references, loaded hooks. Settings, hooks and running loads share one State, reached through
 * S().
 */
#include "platform/scene/SceneManager.h"

#include <future>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/BackgroundWork.h"
#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
// Owned by State::async, while the frame hook holds only a weak pointer. doc must live as long as
// loader uses it, since the loader keeps a pointer to it.
struct AsyncLoad {
  std::string name;
  std::string file;
  std::shared_ptr<AsyncOperation> op;
  std::future<std::shared_ptr<nlohmann::json>> parsed;
  std::shared_ptr<nlohmann::json> doc;
  std::unique_ptr<SceneLoader> loader;
  GameObject* holder = nullptr;
  Ref<GameObject> holderRef;
  int hookId = 0;
};

struct State {
  std::string active;
  int nextHook = 1;
  std::map<int, SceneManager::Hook> unloading, loaded;
  SceneManager::RequestHook request;
  int budget = 400;
  bool blocking = false;
  bool resetHooked = false;
  std::vector<std::shared_ptr<AsyncLoad>> async;
};
// The flag is set before the hook is added, so a nested call cannot register it twice. A world
// reset forgets the scene name and the running loads but keeps hooks and settings.
State& S() {
  static State s;
  if (!s.resetHooked) {
    s.resetHooked = true;
    World::Get().AddResetHook([] {
      S().active.clear();
      for (auto& a : S().async) {
        if (a->hookId) World::Get().RemoveHook(a->hookId);
      }
      S().async.clear();
    });
  }
  return s;
}

// Works on a copy, so a hook may add or remove hooks while it runs; one removed this way is still
// called in this round.
void Fire(std::map<int, SceneManager::Hook>& hooks, const std::string& name) {
  auto copy = hooks;
  for (auto& [id, h] : copy) h(name);
}

void SwitchTo(const std::string& name) {
  Fire(S().unloading, S().active);
  World& w = World::Get();
  w.DestroyScene(w.currentSceneId());
  w.BeginNewScene();
  S().active = name;
}

std::shared_ptr<nlohmann::json> ReadScene(const std::string& file, std::string& error) {
  std::string text;
  if (!Resources::ReadFile(file, text, &error)) return nullptr;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file + " is not valid JSON";
    return nullptr;
  }
  return std::make_shared<nlohmann::json>(std::move(doc));
}
}  // namespace

const std::string& SceneManager::activeSceneName() { return S().active; }

void SceneManager::LoadScene(const std::string& name) {
  if (S().request && !S().request(name)) return;
  World::Get().AtEndOfFrame([name] { LoadSceneNow(name); });
}

void SceneManager::SetLoadRequestHook(RequestHook hook) { S().request = std::move(hook); }

bool SceneManager::LoadSceneNow(const std::string& name) {
  std::string error;
  auto file = Resources::Locate("Scenes/" + name, ".json", &error);
  if (!file) {
    Log::Error("LoadScene " + name + ": " + error);
    return false;
  }
  auto doc = ReadScene(*file, error);
  if (!doc) {
    Log::Error("LoadScene " + name + ": " + error);
    return false;
  }
  // Nothing is destroyed until the file has been read and parsed, so a failed read leaves the
  // current scene as it was.
  SwitchTo(name);
  SceneLoader loader(*file);
  loader.BuildScene(*doc);
  loader.Finish();
  Fire(S().loaded, name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->name = name;
  load->op = std::make_shared<AsyncOperation>();
  std::string error;
  auto file = Resources::Locate("Scenes/" + name, ".json", &error);
  if (!file) {
    Log::Error("LoadSceneAsync " + name + ": " + error);
    load->op->failed_ = true;
    load->op->done_ = true;
    return load->op;
  }
  load->file = *file;
  load->parsed = std::async(BackgroundWork::Launch(), [f = *file] {
    std::string err;
    auto doc = ReadScene(f, err);
    if (!doc) Log::Error("LoadSceneAsync: " + err);
    return doc;
  });
  std::weak_ptr<AsyncLoad> weak = load;
  S().async.push_back(load);
  load->hookId = World::Get().AddHook(World::Phase::EndOfFrame, [weak] {
    auto l = weak.lock();
    if (!l) return;
    // Drops the list's owning pointer, but the local l keeps the load alive, so l->name is still
    // valid for the loaded hooks.
    auto finish = [&](bool failed) {
      l->op->failed_ = failed;
      l->op->done_ = true;
      World::Get().RemoveHook(l->hookId);
      auto& v = S().async;
      v.erase(std::remove(v.begin(), v.end(), l), v.end());
    };
    if (!l->doc) {
      if (S().blocking) l->parsed.wait();
      if (!BackgroundWork::Available(l->parsed)) return;
      l->doc = l->parsed.get();
      if (!l->doc) return finish(true);
      // The new objects grow under an inactive holder, so nothing of them runs or is found
      // before the switch.
      l->holder = GameObject::Create("(loading " + l->name + ")");
      l->holder->SetActive(false);
      l->holderRef = l->holder;
      l->loader = std::make_unique<SceneLoader>(l->file);
      l->loader->Prepare(*l->doc, l->holder->transform());
      l->op->progress_ = 0.1f;
      return;
    }
    if (!l->holderRef) return finish(true);  // destroyed under us (a synchronous load won)
    const bool built = l->loader->Advance(S().budget);
    // Parsing is worth 0.1, building 0.8 and the switch the rest: half the nodes built gives 0.5,
    // all of them 0.9.
    l->op->progress_ = 0.1f + 0.8f * l->loader->progress();
    if (!built || !l->op->allowSceneActivation) return;
    // Switch: the old scene goes, the new roots move to the top and wake up.
    Fire(S().unloading, S().active);
    World& w = World::Get();
    DontDestroyOnLoad(l->holder);  // survive the old scene's destruction for a moment
    w.DestroyScene(w.currentSceneId());
    w.BeginNewScene();
    S().active = l->name;
    // Moved out before the holder is destroyed, or they would go with it, and after BeginNewScene,
    // so that the current scene they join is the new one.
    for (GameObject* r : l->loader->roots()) {
      r->transform()->SetParent(nullptr, true);
      w.AdoptIntoCurrentScene(r);
    }
    Destroy(l->holder);
    // Left until the roots are out of the inactive holder and the new name is active, so Awake
    // sees the finished scene.
    l->loader->Finish();
    l->op->progress_ = 1.0f;
    finish(false);
    Fire(S().loaded, l->name);
  });
  return load->op;
}

int SceneManager::AddSceneUnloadingHook(Hook h) {
  int id = S().nextHook++;
  S().unloading[id] = std::move(h);
  return id;
}

int SceneManager::AddSceneLoadedHook(Hook h) {
  int id = S().nextHook++;
  S().loaded[id] = std::move(h);
  return id;
}

// Both maps draw ids from one counter, so an id matches in one map at most; an unknown id changes
// nothing.
void SceneManager::RemoveHook(int id) {
  S().unloading.erase(id);
  S().loaded.erase(id);
}

void SceneManager::SetAsyncBudget(int n) { S().budget = std::max(1, n); }

// Read on each poll, so it also affects a load already waiting for its file.
void SceneManager::SetBlockingLoads(bool on) { S().blocking = on; }

}  // namespace fr
