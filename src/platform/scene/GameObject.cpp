/*
 * Ties game objects to their components and to World, which holds the list of roots and is told of
 * each activation, parent or component change made here. Components are owned by their object and
 * reached through raw pointers. Messages go through the class registry by method name, while
 * lookups by name or tag walk the world's live hierarchy, so their cost grows with the scene.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace fr {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Get().CreateObject(std::move(name), parent);
}

// Walks from this object up to its root and stops at the first one switched off. An object whose
// own flag is on still counts as inactive under an inactive parent.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject()->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  World::Get().ActivationChanged(this);
}

// A class that is registered without a create function is refused just like an unknown name.
Component* GameObject::AddComponent(const std::string& className) {
  const ClassInfo* info = ClassRegistry::Find(className);
  if (!info || !info->create) {
    Log::Error("AddComponent: no component class named \"" + className + "\" (on " + name_ + ")");
    return nullptr;
  }
  return AddComponentInstance(info->create());
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
  // The raw pointer is taken first because c is empty after the move. The owner must be set before
  // ComponentAdded, since Awake may run at once and use it.
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  World::Get().ComponentAdded(raw);
  return raw;
}

Component* GameObject::GetComponentByName(std::string_view className) const {
  const ClassInfo* want = ClassRegistry::Find(className);
  if (!want) return nullptr;
  for (auto& c : components_) {
    // Components without a registered class are passed over, as they have no ClassInfo to compare.
    if (c->alive() && c->classInfo() && c->classInfo()->IsA(want)) return c.get();
  }
  return nullptr;
}

int GameObject::SendMessage(const std::string& method, const std::vector<nlohmann::json>& args) {
  int n = 0;
  // Copy: a receiver may add components. On the stack for the usual handful of components, so
  // that sending a message does not touch the heap.
  constexpr size_t kInline = 16;
  Component* inlineList[kInline];
  std::vector<Component*> heapList;
  Component** list = inlineList;
  const size_t count = components_.size();
  // With 16 components the stack array is used; with 17 the list moves to the heap.
  if (count > kInline) {
    heapList.resize(count);
    list = heapList.data();
  }
  for (size_t i = 0; i < count; ++i) list[i] = components_[i].get();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Checked just before each call rather than while copying, so a component marked dead by an
    // earlier receiver is skipped.
    if (!c->alive() || !c->classInfo()) continue;
    if (const MethodInfo* m = c->classInfo()->FindMethod(method)) {
      m->call(*c, args);
      ++n;
    }
  }
  return n;
}

int GameObject::SendMessage(const std::string& method) { return SendMessage(method, {}); }

// The count is the sum over the whole subtree, parents before children. Inactive objects receive
// the message too, as no active flag is tested.
int GameObject::BroadcastMessage(const std::string& method, const std::vector<nlohmann::json>& args) {
  int n = SendMessage(method, args);
  auto kids = transform_.children();
  for (Transform* c : kids) n += c->gameObject()->BroadcastMessage(method, args);
  return n;
}

namespace {
// Depth first, parent before children. An inactive object hides its whole subtree, and because the
// search starts at a root, testing activeSelf at each step is enough to prove that the result is
// active in the hierarchy.
GameObject* FindActiveByName(Transform* t, std::string_view name) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return nullptr;
  if (go->name() == name) return go;
  for (Transform* c : t->children()) {
    if (GameObject* f = FindActiveByName(c, name)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto& w = World::Get();
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    // A leading slash is dropped, so "/Root/Child/Leaf" and "Root/Child/Leaf" behave alike: first
    // is "Root" and rest is "Child/Leaf", which is resolved from that root's transform.
    bool rooted = slash == 0;
    std::string_view path = rooted ? nameOrPath.substr(1) : nameOrPath;
    size_t s2 = path.find('/');
    std::string_view first = path.substr(0, s2);
    std::string_view rest = s2 == std::string_view::npos ? std::string_view() : path.substr(s2 + 1);
    for (GameObject* r : w.roots()) {
      if (r->name() != first || !r->activeSelf()) continue;
      Transform* t = rest.empty() ? r->transform() : r->transform()->Find(rest);
      // When the rest of the path is missing or inactive under this root, the loop goes on, since
      // another root may have the same name.
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* r : w.roots()) {
    if (GameObject* f = FindActiveByName(r->transform(), nameOrPath)) return f;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  World::Get().ForEachObject([&](GameObject* go) {
    // The callback does not end the walk, so the test on found keeps the first match and ignores
    // later ones.
    if (!found && go->tag_ == tag && go->activeInHierarchy()) found = go;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  World::Get().ForEachObject([&](GameObject* go) {
    if (go->tag_ == tag && go->activeInHierarchy()) out.push_back(go);
  });
  return out;
}

int GameObject::RootIndex() const { return World::Get().RootIndex(this); }

void GameObject::OnTransformChanged() {
  for (auto& c : components_) c->OnTransformChanged();
}

void GameObject::OnParentChanged() {
  auto& w = World::Get();
  // The root list is corrected first, then activation is worked out again, and only then do the
  // components hear of it, so their hooks see the new state.
  if (transform_.parent()) {
    w.RootRemoved(this);
  } else {
    w.RootAdded(this);
  }
  // The new parent may be inactive (or active where the old one was not).
  w.ActivationChanged(this);
  for (auto& c : components_) c->OnParentChanged();
}

void Destroy(Object* obj, float delay) {
  if (obj) World::Get().Destroy(obj, delay);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Marking starts at the topmost ancestor, so passing a child keeps its whole tree. Objects
  // attached later are not marked by this call.
  Transform* root = obj->transform()->root();
  std::function<void(Transform*)> mark = [&](Transform* t) {
    t->gameObject()->keep_ = true;
    for (Transform* c : t->children()) mark(c);
  };
  mark(root);
}

}  // namespace fr
