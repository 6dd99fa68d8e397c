#pragma once
#include <functional>

#include "platform/scene/GameObject.h"
#include "platform/ui/EventHandlers.h"

namespace fr {

// Turns the frame's touches (the mouse is touch 0) into pointer events on the UI: the front
// raycast target under the finger is what the finger is on. Down goes to the nearest object at
// or above it that takes downs; up and click go back to that object (click only when the finger
// lifts over the same clickable object and no drag began); a finger that moves `dragThreshold`
// pixels starts a drag on the nearest object that takes drags (a button inside a scroll area
// gets its up then, and no click). Enter and exit follow the finger across objects. Objects
// under a non-interactable canvas group get nothing, and they still hide what lies beneath.
// A mouse counts only while its button is down (it is touch 0 then): there is no hover.
class EventSystem {
 public:
  // One frame: the world loop calls it (after Update, before the tweens).
  static void Process();
  static void Reset();
  static void SetEnabled(bool on);
  static bool enabled();
  static float dragThreshold();
  static void SetDragThreshold(float pixels);
  // Whether a finger (any finger for -1) is on a UI raycast target.
  static bool IsPointerOverGameObject(int pointerId = -1);

  // The nearest object at or above `go` with an active component of kind H (null when none).
  template <class H>
  static GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
      for (const auto& c : t->gameObject()->components()) {
        if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return t->gameObject();
      }
    }
    return nullptr;
  }
  // Calls `fn` on every active component of kind H on `go`, when interaction reaches it.
  // Returns whether one took it.
  template <class H>
  static bool Execute(GameObject* go, const std::function<void(H*)>& fn) {
    if (!go || !go->alive() || !Reachable(go)) return false;
    bool any = false;
    // A handler may add components: walk a copy of the list.
    std::vector<H*> targets;
    for (const auto& c : go->components()) {
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<H*>(c.get())) targets.push_back(h);
    }
    for (H* h : targets) {
      fn(h);
      any = true;
    }
    return any;
  }
  // Finds the handler up the chain and calls it there; returns the object that took it.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* go, const std::function<void(H*)>& fn) {
    GameObject* h = FindHandler<H>(go);
    if (h) Execute<H>(h, fn);
    return h;
  }

 private:
  static bool Reachable(const GameObject* go);
};

}  // namespace fr
