/*
 * Runs a scene of game objects frame by frame and owns the objects, hooks, delayed calls and
 * routines that belong to it. Step drives the rest in a fixed order: timed destroys, Start calls,
 * fixed steps, updates, delayed calls, routines, late updates, then the destroys queued on the
 * way. Callbacks may change the world while its lists are being walked, so removal is mostly done
 * in two stages: an entry is first flagged or queued, then erased once the walk is over. Life
 * tokens tell delayed work that its target has died, and SyncComponent brings the lifecycle
 * callbacks in line with activity.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace fr {

namespace {
// Delays and waits are floats, which carry rounding of up to a microsecond below 16 s: a call
// due within that of the clock is due, so a 0.1 s delay fires on the frame 0.1 s later.
constexpr double kDueSlack = 1e-6;

// A token counts as dead in two cases: its control block is gone, or the block still exists but
// holds 0. The second covers an object that has been destroyed but not yet freed.
bool LifeAlive(const std::weak_ptr<char>& w) {
  auto p = w.lock();
  return p && *p;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().kind = Routine::WaitKind::Seconds;
  h.promise().until = Time::timeAsDouble() + seconds;
}

// Same as above but measured on the unscaled clock, so the wait runs on at its own pace when game
// time is slowed or stopped.
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  h.promise().kind = Routine::WaitKind::Realtime;
  h.promise().until = Time::unscaledTimeAsDouble() + seconds;
}

World& World::Get() {
  // Never destroyed: components may reach other engine singletons from their destructors, and
  // static destruction order at exit is not ours to pick.
  static World* w = new World();
  return *w;
}

World::~World() = default;

World::World() {
  // Room for a busy stage's destroys from the start.
  constexpr size_t kRoom = 64;
  pendingDestroy_.reserve(kRoom);
  timedDestroy_.reserve(kRoom);
  destroyRound_.reserve(kRoom);
  deadObjects_.reserve(kRoom);
  deadComponents_.reserve(kRoom);
  destroyKids_.reserve(kRoom);
}

// The world is emptied before the reset hooks run, so they find no objects, and the clock is reset
// last, so they still read the old time. Hooks from AddHook and AddResetHook survive a reset.
void World::Reset() {
  World& w = Get();
  w.Clear();
  for (auto& h : w.resetHooks_) h();
  Time::Reset();
}

void World::Clear() {
  // While this is set SyncComponent does nothing, so callbacks fired during the teardown cannot
  // wake or enable components.
  clearing_ = true;
  // Coroutine frames go first, so their locals are destroyed while the objects still exist.
  for (auto& r : routines_) DestroyRoutine(r);
  routines_.clear();
  invokes_.clear();
  timedDestroy_.clear();
  endOfFrame_.clear();
  // Children are queued along with their parents; ProcessDestroys skips whatever a parent's
  // destruction has already covered.
  for (auto& o : objects_) pendingDestroy_.push_back(o.get());
  ProcessDestroys();
  // Drops what the destroy callbacks may have created or registered in the meantime.
  objects_.clear();
  roots_.clear();
  all_.clear();
  updates_.clear();
  fixedUpdates_.clear();
  lateUpdates_.clear();
  pendingStart_.clear();
  batched_.clear();
  // Abandons an open batch. A late EndBatch for it then finds depth 0 and returns.
  batchDepth_ = 0;
  fixedAccumulator_ = 0;
  fixedStepsLastFrame_ = 0;
  sceneId_ = 1;
  clearing_ = false;
}

// Lower order runs first. The returned id is what RemoveHook takes, and it is valid even while the
// hook is still waiting in pendingHooks_.
int World::AddHook(Phase phase, Hook hook, int order) {
  int id = nextHookId_++;
  // Hooks added while hooks run join after the pass, so the list never moves under it.
  (hookPass_ ? pendingHooks_ : hooks_).push_back({id, phase, order, std::move(hook)});
  if (!hookPass_) SortHooks();
  return id;
}

void World::SortHooks() {
  // The sort must be stable: hooks of equal order keep the sequence in which they were added.
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; });
}

// During a pass the entry is only flagged, since erasing it would shift the list under RunHooks
// and could destroy the very callable that is running. RunHooks skips flagged entries and erases
// them afterwards. The pending list is not being walked, so it is trimmed at once.
void World::RemoveHook(int id) {
  for (auto& h : hooks_) {
    if (h.id == id) h.removed = true;
  }
  pendingHooks_.erase(std::remove_if(pendingHooks_.begin(), pendingHooks_.end(), [id](const HookEntry& h) { return h.id == id; }),
                      pendingHooks_.end());
  if (!hookPass_) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const HookEntry& h) { return h.removed; }), hooks_.end());
  }
}

// The result is the count of reset hooks so far (1 for the first), not an id for RemoveHook.
int World::AddResetHook(Hook hook) {
  resetHooks_.push_back(std::move(hook));
  return static_cast<int>(resetHooks_.size());
}

void World::RunHooks(Phase p) {
  // No copy of the list (this runs several times a frame): changes made by a hook wait for the
  // end of the pass.
  const bool outer = !hookPass_;
  // The flag covers all phases, so a hook added for another phase waits for the end of this pass
  // too.
  hookPass_ = true;
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase == p && !hooks_[i].removed) hooks_[i].fn();
  }
  // A nested run leaves the flag and the list alone, because the outer loop is still indexing into
  // it.
  if (!outer) return;
  hookPass_ = false;
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const HookEntry& h) { return h.removed; }), hooks_.end());
  if (!pendingHooks_.empty()) {
    for (auto& h : pendingHooks_) hooks_.push_back(std::move(h));
    pendingHooks_.clear();
    SortHooks();
  }
}

// The object takes the world's current scene id, whatever scene its parent is in. It is entered as
// a root first and attached to the parent afterwards.
GameObject* World::CreateObject(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->sceneId_ = sceneId_;
  objects_.push_back(std::move(go));
  roots_.push_back(raw);
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

// Visits inactive objects too and skips destroyed ones. The callback must not create objects: that
// appends to the vector being iterated and may reallocate it.
void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
  for (auto& o : objects_) {
    if (!o->destroyed_) fn(o.get());
  }
}

void World::RootAdded(GameObject* go) {
  if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}

void World::RootRemoved(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }

// Returns -1 for an object that is not a root.
int World::RootIndex(const GameObject* go) const {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

// ---- component lifecycle ----

void World::BeginBatch() { ++batchDepth_; }

// Batches nest, and the components are synced only when the outermost one closes. An EndBatch
// without a matching BeginBatch is ignored.
void World::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  auto list = std::move(batched_);
  batched_.clear();
  // All flags are cleared before the first sync. Otherwise an Awake that activates or enables a
  // later component of the batch would have that change ignored.
  for (Component* c : list) c->inBatch_ = false;
  for (Component* c : list) SyncComponent(c);
}

void World::ComponentAdded(Component* c) {
  // typeid gives the dynamic type, so the component must be fully constructed by now; inside a
  // base constructor it would name the base class.
  c->info_ = ClassRegistry::Of(typeid(*c));
  // The mask decides which per-frame lists the component joins. A class without registry info
  // falls back to kHookAll.
  c->hooks_ = c->info_ ? c->info_->hooks : kHookAll;
  all_.push_back(c);
  if (c->hooks_ & kHookUpdate) updates_.push_back(c);
  if (c->hooks_ & kHookFixedUpdate) fixedUpdates_.push_back(c);
  if (c->hooks_ & kHookLateUpdate) lateUpdates_.push_back(c);
  if (batchDepth_ > 0) {
    c->inBatch_ = true;
    batched_.push_back(c);
    return;
  }
  SyncComponent(c);
}

void World::QueueStart(Component* c) {
  // At most one Start per component, and at most one place in the queue.
  if (c->started_ || c->queuedStart_) return;
  c->queuedStart_ = true;
  pendingStart_.push_back(c);
}

// Brings a component's Awake/OnEnable/OnDisable in line with its object's activity and its own
// enabled flag. Idempotent.
void World::SyncComponent(Component* c) {
  if (c->destroyed_ || clearing_) return;
  if (c->inBatch_) return;
  const bool active = c->owner_->activeInHierarchy() && !c->owner_->destroyed_;
  // Awake depends on the object's activity alone, so it also runs for a component whose own
  // enabled flag is off.
  if (active && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed this component or switched its object off, hence this check and the
    // fresh look at activeInHierarchy below.
    if (c->destroyed_) return;
  }
  const bool on = active && c->enabled_ && c->owner_->activeInHierarchy();
  if (on && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
    QueueStart(c);
  } else if (!on && c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
    // Routines end when the object goes inactive; disabling just the component leaves them
    // running.
    if (!c->owner_->activeInHierarchy()) StopRoutines(c);
  }
}

// Goes from parent to children, so a parent's Awake and OnEnable come before those of its
// descendants.
void World::SyncTree(GameObject* go) {
  // Index loop: an Awake may add components.
  for (size_t i = 0; i < go->components_.size(); ++i) SyncComponent(go->components_[i].get());
  // A copy, as a callback may move children; on the stack for the usual few, so that showing or
  // hiding a small tree (a HUD group) during play needs no heap.
  const auto& live = go->transform()->children();
  constexpr size_t kInline = 16;
  if (live.size() <= kInline) {
    Transform* kids[kInline];
    // The count is fixed here because live refers to the real child list, which may grow or shrink
    // during the calls.
    const size_t n = live.size();
    std::copy(live.begin(), live.end(), kids);
    for (size_t i = 0; i < n; ++i) SyncTree(kids[i]->gameObject());
    return;
  }
  auto kids = live;
  for (Transform* t : kids) SyncTree(t->gameObject());
}

void World::ActivationChanged(GameObject* go) { SyncTree(go); }

void World::EnabledChanged(Component* c) { SyncComponent(c); }

void World::RunStarts() {
  // A Start may queue further Starts, and these run in the next pass of the same call. After 64
  // passes the rest stays queued for the next RunStarts, so a chain that keeps adding components
  // cannot hang the frame.
  for (int pass = 0; pass < 64 && !pendingStart_.empty(); ++pass) {
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : list) {
      c->queuedStart_ = false;
      // A component disabled before its turn loses its place but not its Start: queuedStart_ is
      // already cleared, so the next OnEnable queues it again.
      if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

// ---- destruction ----

void World::Destroy(Object* obj, float delay) {
  // Only queues the object. Its callbacks and the freeing happen in ProcessDestroys, so until then
  // it still gets its updates. A delay of zero or less goes straight to the pending list, where
  // duplicates are dropped.
  if (!obj || !obj->alive()) return;
  if (delay > 0.0f) {
    timedDestroy_.push_back({obj, obj->lifeToken(), Time::timeAsDouble() + delay});
    return;
  }
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), obj) == pendingDestroy_.end()) {
    pendingDestroy_.push_back(obj);
  }
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  const bool wasOn = c->enableCalled_;
  // Set before the callbacks, so that a repeated destroy or a sync from inside them returns at
  // once.
  c->destroyed_ = true;
  if (wasOn) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  // OnDestroy pairs with Awake as OnDisable pairs with OnEnable: a component that never awoke gets
  // neither.
  if (c->awoken_) c->OnDestroy();
  StopRoutines(c);
  // Comes after the callbacks, so a delayed call registered by OnDisable or OnDestroy is cancelled
  // as well.
  CancelInvoke(c, nullptr);
  c->MarkDead();
  // The memory stays until ProcessDestroys has taken the component out of the lists.
  listsDirty_ = true;
}

void World::DestroyObjectNow(GameObject* go) {
  if (go->destroyed_) return;
  go->destroyed_ = true;
  // The children as they are now (handlers may reparent), stacked on the shared scratch list:
  // the calls for the children stack theirs above and take them off again.
  const size_t base = destroyKids_.size();
  const auto& kids = go->transform()->children();
  destroyKids_.insert(destroyKids_.end(), kids.begin(), kids.end());
  const size_t end = destroyKids_.size();
  // Indexed, since the nested calls may reallocate the scratch list. Children are destroyed before
  // this object's own components, so the deepest OnDestroy runs first.
  for (size_t i = base; i < end; ++i) DestroyObjectNow(destroyKids_[i]->gameObject());
  destroyKids_.resize(base);
  for (size_t i = 0; i < go->components_.size(); ++i) DestroyComponentNow(go->components_[i].get());
  go->MarkDead();
  listsDirty_ = true;
}

// Can be re-entered, for instance when an OnDestroy calls DestroyScene. The outermost call uses
// the member buffers, while nested calls use local ones so as not to overwrite lists still being
// walked.
void World::ProcessDestroys() {
  const bool outer = destroyDepth_ == 0;
  ++destroyDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{destroyDepth_};
  std::vector<Object*> nestedRound;
  std::vector<GameObject*> nestedObjects;
  std::vector<Component*> nestedComponents;
  std::vector<Object*>& list = outer ? destroyRound_ : nestedRound;
  std::vector<GameObject*>& deadObjects = outer ? deadObjects_ : nestedObjects;
  std::vector<Component*>& deadComponents = outer ? deadComponents_ : nestedComponents;
  deadObjects.clear();
  deadComponents.clear();
  // Several rounds: an OnDestroy may destroy more. Each round takes the pending list and leaves
  // the last round's (emptied) storage in its place.
  for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
    list.clear();
    list.swap(pendingDestroy_);
    for (Object* o : list) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (!go->destroyed_) {
          DestroyObjectNow(go);
          deadObjects.push_back(go);
        }
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->destroyed_) {
          DestroyComponentNow(c);
          deadComponents.push_back(c);
        }
      }
    }
  }
  list.clear();
  if (!listsDirty_) return;
  // Must come before anything is freed, as it reads destroyed_ through the raw pointers in the
  // lists.
  CompactLists();
  // Free components destroyed on their own (their object lives on).
  for (Component* c : deadComponents) {
    GameObject* owner = c->owner_;
    // A component whose object died too is freed together with that object.
    if (owner->destroyed_) continue;
    auto& v = owner->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), v.end());
  }
  // Unlink destroyed objects from living parents, then free them (children go with them).
  for (GameObject* go : deadObjects) {
    Transform* p = go->transform()->parent();
    if (p && !p->gameObject()->destroyed_) p->RemoveChild(go->transform());
    go->transform()->parent_ = nullptr;
  }
  // Roots are raw pointers into objects_, so they are filtered first, while destroyed_ can still
  // be read.
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* g) { return g->destroyed_; }), roots_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                 objects_.end());
}

void World::CompactLists() {
  auto dead = [](Component* c) { return c->destroyed_; };
  for (auto* v : {&all_, &updates_, &fixedUpdates_, &lateUpdates_, &pendingStart_, &batched_}) {
    v->erase(std::remove_if(v->begin(), v->end(), dead), v->end());
  }
  listsDirty_ = false;
}

// Picks only roots of that scene without the keep flag; their descendants go with them whatever
// their own scene id or flag. The destroys run at once instead of at the end of the frame, along
// with others already pending.
void World::DestroyScene(uint64_t sceneId) {
  for (auto& o : objects_) {
    if (!o->keep_ && !o->destroyed_ && o->sceneId_ == sceneId && !o->transform()->parent()) {
      pendingDestroy_.push_back(o.get());
    }
  }
  ProcessDestroys();
}

// Marks the whole subtree and clears keep_, so a later DestroyScene of this scene takes the root
// again.
void World::AdoptIntoCurrentScene(GameObject* root) {
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    g->sceneId_ = sceneId_;
    g->keep_ = false;
    for (Transform* c : g->transform()->children()) mark(c->gameObject());
  };
  mark(root);
}

// ---- delayed calls ----

void World::Invoke(Component* target, const std::string& method, float delay, float repeatRate) {
  if (!target || !target->alive()) return;
  // A negative delay counts as 0, and a repeatRate of 0 or less means a single call. The sequence
  // number identifies the entry and orders calls due at the same time.
  invokes_.push_back({target, target->lifeToken(), method, Time::timeAsDouble() + std::max(0.0f, delay), repeatRate, ++invokeSeq_});
}

// A null method matches all calls of the target. Entries are only flagged, as this may be called
// from a method RunInvokes is firing; RunInvokes erases them at its end.
void World::CancelInvoke(Component* target, const std::string* method) {
  for (auto& e : invokes_) {
    if (e.target == target && (!method || e.method == *method)) e.cancelled = true;
  }
}

bool World::IsInvoking(const Component* target, const std::string* method) const {
  for (auto& e : invokes_) {
    if (!e.cancelled && e.target == target && (!method || e.method == *method)) return true;
  }
  return false;
}

void World::RunInvokes() {
  const double now = Time::timeAsDouble() + kDueSlack;
  // Fire in due order; calls made from a fired method wait for the next frame. The list of
  // due calls keeps its buffer from frame to frame (a nested run, from a fired method that
  // steps the world, takes its own).
  std::vector<std::pair<double, uint64_t>> nested;
  std::vector<std::pair<double, uint64_t>>& due = runningInvokes_ ? nested : dueInvokes_;
  const bool outer = !runningInvokes_;
  runningInvokes_ = true;
  // Restores the flag on scope exit, so an exception from a fired method cannot leave it set.
  struct Done {
    bool& flag;
    bool outer;
    ~Done() {
      if (outer) flag = false;
    }
  } done{runningInvokes_, outer};
  due.clear();
  for (auto& e : invokes_) {
    // Due calls are collected before the first one fires, so a repeating call fires at most once
    // per pass.
    if (!e.cancelled && e.due <= now) due.push_back({e.due, e.seq});
  }
  std::sort(due.begin(), due.end());
  for (auto& [t, seq] : due) {
    // Looked up again by sequence number for each call, since an earlier one may have added
    // entries and moved the vector.
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [s = seq](const InvokeEntry& e) { return e.seq == s; });
    if (it == invokes_.end() || it->cancelled) continue;
    if (!LifeAlive(it->life)) {
      it->cancelled = true;
      continue;
    }
    Component* target = it->target;
    const std::string& method = it->method;  // used only before the call, which may add invokes
    if (it->rate > 0.0f) {
      // Counted from the due time, not from now, so lateness does not add up: due at 1.0 with a
      // rate of 0.5 and fired at 1.02, it comes next at 1.5.
      it->due += it->rate;
    } else {
      // Flagged before the call, so IsInvoking no longer reports this entry from inside the
      // method.
      it->cancelled = true;
    }
    const MethodInfo* m = target->classInfo() ? target->classInfo()->FindMethod(method) : nullptr;
    if (!m) {
      Log::Error("Invoke: " + target->className() + " has no method named \"" + method + "\" (on " + target->name() + ")");
      continue;
    }
    if (m->arity != 0) {
      Log::Error("Invoke: " + target->className() + "." + method + " takes arguments; a delayed call cannot pass them");
      continue;
    }
    m->call(*target, {});
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                 invokes_.end());
}

// ---- routines ----

int World::StartRoutine(Component* owner, Routine routine) {
  // A result of 0 means that nothing was started. A routine that finishes during its first run
  // still returns its id.
  if (!routine.valid()) return 0;
  if (owner && (!owner->alive() || !owner->owner_->activeInHierarchy())) {
    Log::Warning("a routine cannot start on inactive object " + owner->name());
    return 0;
  }
  const int id = nextRoutineId_++;
  RoutineEntry e{id, owner, owner ? owner->lifeToken() : std::weak_ptr<char>(), routine.release()};
  routines_.push_back(std::move(e));
  // A routine runs up to its first wait at once, as callers expect.
  const size_t idx = routines_.size() - 1;
  // When started from inside another routine, the flag stays set and the running pass does the
  // cleanup.
  const bool wasInPass = inRoutinePass_;
  inRoutinePass_ = true;
  const Routine::Handle h = routines_[idx].handle;
  // Resumed through a copy, as the routine may start others and so reallocate routines_. For the
  // same reason the entry is looked up by id afterwards.
  RoutineEntry probe{id, owner, routines_[idx].life, h};
  const bool running = ResumeRoutine(probe, false);
  inRoutinePass_ = wasInPass;
  auto it = std::find_if(routines_.begin(), routines_.end(), [id](const RoutineEntry& r) { return r.id == id; });
  if (it != routines_.end() && !running) it->dead = true;
  if (!wasInPass) {
    for (auto& r : routines_) {
      if (r.dead) DestroyRoutine(r);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
  }
  return id;
}

void World::StopRoutine(int id) {
  for (auto& r : routines_) {
    if (r.id == id) r.dead = true;
  }
  // During a pass the entry is only flagged: the caller may be the very routine being stopped, and
  // a running coroutine's frame must not be destroyed.
  if (!inRoutinePass_) {
    for (auto& r : routines_) {
      if (r.dead) DestroyRoutine(r);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
  }
}

// A null owner matches nothing, so routines started without an owner are not stopped here.
void World::StopRoutines(const Component* owner) {
  for (auto& r : routines_) {
    if (r.owner == owner && owner) StopRoutine(r.id);
  }
}

bool World::IsRoutineRunning(int id) const {
  for (auto& r : routines_) {
    if (r.id == id) return !r.dead && r.handle;
  }
  return false;
}

// Walks the chain of awaited routines from the outermost inwards. The child handle is read first
// because it lives in the promise, which goes with the frame. The cleared handle marks the entry
// for erasing.
void World::DestroyRoutine(RoutineEntry& r) {
  Routine::Handle h = r.handle;
  while (h) {
    Routine::Handle child = h.promise().child;
    h.destroy();
    h = child;
  }
  r.handle = {};
  r.dead = true;
}

namespace {
// Decides whether a wait is over in the given kind of pass. Timed, frame and predicate waits end
// only in the per-frame pass, and FixedStep only in the fixed one. An Until without a predicate is
// ready at once.
bool Ready(const Routine::promise_type& p, bool fixedStep) {
  using K = Routine::WaitKind;
  switch (p.kind) {
    case K::None: return true;
    case K::Frame: return !fixedStep;
    case K::FixedStep: return fixedStep;
    case K::Seconds: return !fixedStep && Time::timeAsDouble() + kDueSlack >= p.until;
    case K::Realtime: return !fixedStep && Time::unscaledTimeAsDouble() + kDueSlack >= p.until;
    case K::Until: return !fixedStep && (!p.pred || p.pred());
    case K::Child: return false;
  }
  return false;
}
}  // namespace

// Returns true while the routine should stay in the list and false once it has finished, lost its
// owner or run too long. Freeing the outermost frame is left to the caller.
bool World::ResumeRoutine(RoutineEntry& r, bool fixedStep) {
  if (r.owner && !LifeAlive(r.life)) return false;
  Routine::Handle root = r.handle;
  bool first = true;
  for (int guard = 0; guard < 4096; ++guard) {
    // The innermost routine that is running (awaited children first).
    Routine::Handle parent{};
    Routine::Handle leaf = root;
    while (leaf.promise().kind == Routine::WaitKind::Child && leaf.promise().child) {
      parent = leaf;
      leaf = leaf.promise().child;
    }
    if (leaf.done()) {
      // An exception is logged and goes no further: a routine awaiting the failed one continues as
      // if it had ended normally.
      if (leaf.promise().error) {
        try {
          std::rethrow_exception(leaf.promise().error);
        } catch (const std::exception& e) {
          Log::Error(std::string("routine failed: ") + e.what());
        } catch (...) {
          Log::Error("routine failed");
        }
        leaf.promise().error = nullptr;
      }
      if (!parent) return false;
      // The finished child is freed and unhooked, so the next descent stops at the parent.
      leaf.destroy();
      parent.promise().child = {};
      parent.promise().kind = Routine::WaitKind::None;
      continue;  // the awaiting routine goes on at once
    }
    // The wait condition is tested only before the first resume. After that a new wait ends the
    // turn, while kind None means there is more to do now, such as a child just awaited.
    if (first ? !Ready(leaf.promise(), fixedStep) : leaf.promise().kind != Routine::WaitKind::None) return true;
    first = false;
    // Cleared before resuming, because the coroutine sets its next wait during resume and clearing
    // later would erase it.
    leaf.promise().kind = Routine::WaitKind::None;
    leaf.promise().pred = nullptr;
    leaf.resume();
    // The resumed code may have destroyed its own owner.
    if (r.owner && !LifeAlive(r.life)) return false;
  }
  Log::Error("routine did not yield after 4096 steps; stopped");
  return false;
}

void World::RunRoutines(bool fixedStep) {
  if (routines_.empty()) return;
  inRoutinePass_ = true;
  // Routines started during the pass are not visited: they have already run up to their first wait
  // in StartRoutine.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || !routines_[i].handle) continue;
    RoutineEntry copy{routines_[i].id, routines_[i].owner, routines_[i].life, routines_[i].handle};
    if (!ResumeRoutine(copy, fixedStep)) routines_[i].dead = true;
  }
  inRoutinePass_ = false;
  for (auto& r : routines_) {
    if (r.dead && r.handle) DestroyRoutine(r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

// ---- the frame ----

void World::Step(float unscaledDt) {
  // The clock moves first, so all that follows in the frame sees the new time.
  Time::BeginFrame(unscaledDt);

  // Timed destroys come due in scaled time.
  if (!timedDestroy_.empty()) {
    const double now = Time::timeAsDouble() + kDueSlack;
    for (auto& t : timedDestroy_) {
      // This only moves the object to the pending list, so it still takes part in this frame until
      // ProcessDestroys.
      if (t.due <= now && LifeAlive(t.life)) Destroy(t.obj, 0.0f);
    }
    timedDestroy_.erase(std::remove_if(timedDestroy_.begin(), timedDestroy_.end(),
                                       [now](const TimedDestroy& t) { return t.due <= now || !LifeAlive(t.life); }),
                        timedDestroy_.end());
  }

  // Gives new components their Start before the first fixed step; the second call below serves
  // those that appeared during the fixed steps.
  RunStarts();

  // Fixed steps: as many as the scaled time owes. A small tolerance keeps a 0.02 s frame from
  // alternating between zero and two steps through rounding.
  fixedStepsLastFrame_ = 0;
  fixedAccumulator_ += Time::deltaTicks();
  for (;;) {
    // Read again for each step, so a change made by a callback applies from the next step on.
    const int64_t fdt = Time::fixedDeltaTicks();
    // The tolerance is a thousandth of a step. With a step of 20000 ticks it is 20, so a debt of
    // 19985 runs a step and leaves -15, which is set to 0 after the loop.
    if (fixedAccumulator_ + fdt / 1000 < fdt) break;
    if (fixedStepsLastFrame_ >= 200) {
      fixedAccumulator_ = 0;  // cannot catch up; drop the debt rather than freeze
      break;
    }
    Time::BeginFixedStep();
    // The count is taken up front, so components added by a FixedUpdate wait for a later pass.
    // Indexing survives the reallocation such an addition may cause.
    for (size_t i = 0, n = fixedUpdates_.size(); i < n; ++i) {
      Component* c = fixedUpdates_[i];
      if (c->started_ && c->enableCalled_ && !c->destroyed_) c->FixedUpdate();
    }
    RunHooks(Phase::FixedStep);
    RunRoutines(true);
    Time::EndFixedStep();
    fixedAccumulator_ -= fdt;
    ++fixedStepsLastFrame_;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  RunStarts();
  for (size_t i = 0, n = updates_.size(); i < n; ++i) {
    Component* c = updates_[i];
    if (c->started_ && c->enableCalled_ && !c->destroyed_) c->Update();
  }
  // Delayed calls and routines come after all Updates and before LateUpdate, so late updates see
  // what they changed.
  RunInvokes();
  RunRoutines(false);
  RunHooks(Phase::AfterUpdate);
  for (size_t i = 0, n = lateUpdates_.size(); i < n; ++i) {
    Component* c = lateUpdates_[i];
    if (c->started_ && c->enableCalled_ && !c->destroyed_) c->LateUpdate();
  }
  RunHooks(Phase::AfterLateUpdate);

  // End of frame.
  ProcessDestroys();
  // Runs after the destroys, so these hooks no longer meet the objects removed this frame.
  RunHooks(Phase::EndOfFrame);
  if (!endOfFrame_.empty()) {
    // The list is moved out first, so a callback that queues another one defers it to the next
    // frame.
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& f : list) f();
  }
}

}  // namespace fr
