#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace fr {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ClassInfo;

// Something attached to a game object. The engine calls the hooks below; a class only pays for
// the per-frame hooks it overrides (the registry notes which ones it does).
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // Disabled components get no per-frame calls and no contact events.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Registered class of this component (name, fields, methods); null for unregistered ones.
  const ClassInfo* classInfo() const;
  std::string className() const;

  // Calls a method registered by name, now, in scaled time after `delay`, or repeatedly.
  // A name the class does not register is logged, never a crash.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnTransformChanged() {}
  virtual void OnParentChanged() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyed_ = false;
  bool queuedStart_ = false;
  bool inBatch_ = false;       // waiting for the scene loader to finish its file
  uint32_t hooks_ = 0;         // which per-frame hooks the class overrides
};

// The base of the game's own behaviour classes.
class Behaviour : public Component {};

}  // namespace fr

#include "platform/scene/GameObject.h"
