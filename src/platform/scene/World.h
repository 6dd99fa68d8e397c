#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Routine.h"

namespace fr {

class Component;
class GameObject;
class Object;
class Transform;

// The running world: every game object, the per-frame loop, delayed calls and routines.
//
// One frame (Step):
//   pending Start calls; fixed steps (FixedUpdate, then the physics hooks, contacts) as many as
//   the scaled time owes; pending Start calls; Update; delayed calls due; routines; update hooks
//   (tweens); LateUpdate; late hooks; end of frame: destroys, then a pending scene load.
class World {
 public:
  static World& Get();
  // Destroys everything (kept objects too), clears all schedules and resets the clock.
  static void Reset();

  void Step(float unscaledDt);
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  // Engine modules hook into the loop here (physics, tweens, animation, audio, rendering).
  using Hook = std::function<void()>;
  enum class Phase { FixedStep, AfterUpdate, AfterLateUpdate, EndOfFrame };
  int AddHook(Phase phase, Hook hook, int order = 0);
  void RemoveHook(int id);
  // Called on world reset, so modules can drop their state.
  int AddResetHook(Hook hook);

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent);
  const std::vector<GameObject*>& roots() const { return roots_; }
  void ForEachObject(const std::function<void(GameObject*)>& fn) const;
  void Destroy(Object* obj, float delay);
  void DestroyScene(uint64_t sceneId);  // at once, except kept objects
  uint64_t currentSceneId() const { return sceneId_; }
  uint64_t BeginNewScene() { return ++sceneId_; }
  // Moves an object tree into the current scene (no longer kept across scene loads).
  void AdoptIntoCurrentScene(GameObject* root);
  size_t objectCount() const { return objects_.size(); }

  // Delayed calls by method name, in scaled time.
  void Invoke(Component* target, const std::string& method, float delay, float repeatRate);
  void CancelInvoke(Component* target, const std::string* method);
  bool IsInvoking(const Component* target, const std::string* method) const;

  // Routines; `owner` may be null (a routine of the engine itself). Stopped when the owner is
  // destroyed or its object deactivated.
  int StartRoutine(Component* owner, Routine routine);
  void StopRoutine(int id);
  void StopRoutines(const Component* owner);
  bool IsRoutineRunning(int id) const;
  size_t routineCount() const { return routines_.size(); }

  // Work to run at the end of this frame (scene loads queue themselves here).
  void AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

  // While a batch is open, new components get no Awake/OnEnable; closing it delivers them in
  // the order the components were added. The scene loader builds a whole file in one batch so
  // that every field and reference is set before any Awake runs.
  void BeginBatch();
  void EndBatch();

  // Engine internals used by GameObject and Component.
  void ComponentAdded(Component* c);
  void ActivationChanged(GameObject* go);
  void EnabledChanged(Component* c);
  void RootAdded(GameObject* go);
  void RootRemoved(GameObject* go);
  int RootIndex(const GameObject* go) const;

  ~World();

 private:
  World();
  struct HookEntry {
    int id;
    Phase phase;
    int order;
    Hook fn;
    bool removed = false;
  };
  struct InvokeEntry {
    Component* target;
    std::weak_ptr<char> life;
    std::string method;
    double due;
    float rate;  // <= 0: once
    uint64_t seq;
    bool cancelled = false;
  };
  struct RoutineEntry {
    int id;
    Component* owner;
    std::weak_ptr<char> life;
    Routine::Handle handle;
    bool dead = false;
  };

  void RunStarts();
  void RunHooks(Phase p);
  void SortHooks();
  void RunInvokes();
  void RunRoutines(bool fixedStep);
  bool ResumeRoutine(RoutineEntry& r, bool fixedStep);  // false when finished
  void DestroyRoutine(RoutineEntry& r);
  void ProcessDestroys();
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CompactLists();
  void Clear();
  void SyncComponent(Component* c);
  void SyncTree(GameObject* go);
  void QueueStart(Component* c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> all_;
  std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
  std::vector<Component*> pendingStart_;
  std::vector<Object*> pendingDestroy_;
  struct TimedDestroy {
    Object* obj;
    std::weak_ptr<char> life;
    double due;
  };
  std::vector<TimedDestroy> timedDestroy_;
  // ProcessDestroys' and DestroyObjectNow's scratch lists, kept with their memory so that a car
  // knocked off the road in the middle of a stage takes none (a nested ProcessDestroys, from an
  // OnDestroy, uses lists of its own).
  std::vector<Object*> destroyRound_;
  std::vector<GameObject*> deadObjects_;
  std::vector<Component*> deadComponents_;
  std::vector<Transform*> destroyKids_;
  int destroyDepth_ = 0;
  std::vector<HookEntry> hooks_;
  std::vector<HookEntry> pendingHooks_;
  bool hookPass_ = false;
  std::vector<Hook> resetHooks_;
  std::vector<InvokeEntry> invokes_;
  std::vector<std::pair<double, uint64_t>> dueInvokes_;  // RunInvokes' scratch list
  bool runningInvokes_ = false;
  std::vector<RoutineEntry> routines_;
  std::vector<std::function<void()>> endOfFrame_;
  bool listsDirty_ = false;
  int nextHookId_ = 1;
  int nextRoutineId_ = 1;
  uint64_t invokeSeq_ = 0;
  uint64_t sceneId_ = 1;
  int64_t fixedAccumulator_ = 0;  // scaled nanoseconds owed to the physics steps
  int fixedStepsLastFrame_ = 0;
  bool clearing_ = false;
  bool inRoutinePass_ = false;
  int batchDepth_ = 0;
  std::vector<Component*> batched_;
};

}  // namespace fr
