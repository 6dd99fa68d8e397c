#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace fr {

// A named object in the scene with a transform and components. Created through Create (or by
// the scene loader and Instantiate); owned by the world; destroyed at the end of the frame.
class GameObject : public Object {
 public:
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Adds a component; Awake and OnEnable run at once when the object is active.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponentInstance(std::make_unique<T>()));
  }
  // By registered class name; null (and a log line) when the name is unknown.
  Component* AddComponent(const std::string& className);
  Component* AddComponentInstance(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children()) {
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  Component* GetComponentByName(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the method registered under `method` on every component of this object that has it.
  // Returns how many received it. Arguments are JSON values converted to the parameter types.
  int SendMessage(const std::string& method, const std::vector<nlohmann::json>& args);
  int SendMessage(const std::string& method);
  // The same on this object and all its descendants.
  int BroadcastMessage(const std::string& method, const std::vector<nlohmann::json>& args);

  // Lookups over the whole world. Find takes a name, or a path "Root/Child/Grandchild", and
  // sees active objects only, as the engine's users expect.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Kept when another scene loads.
  bool keptAcrossScenes() const { return keep_; }
  int RootIndex() const;
  uint64_t sceneId() const { return sceneId_; }

 private:
  friend class World;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* obj);
  explicit GameObject(std::string name);
  void OnTransformChanged();
  void OnParentChanged();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (Transform* ch : transform_.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool keep_ = false;
  bool destroyed_ = false;
  uint64_t sceneId_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Destroys an object (with its children) or a component at the end of the frame, or after
// `delay` seconds of scaled time.
void Destroy(Object* obj, float delay = 0.0f);
// Keeps a root object (and its children) when another scene loads.
void DontDestroyOnLoad(GameObject* obj);

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace fr
