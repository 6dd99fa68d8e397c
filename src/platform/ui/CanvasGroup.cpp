/*
 * Decides whether interaction may reach an object by checking the groups on it and its ancestors.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(CanvasGroup, Behaviour);

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
  r.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// The nearest object's groups are asked first. A group that is not interactable refuses even when
// it ignores its parents, and a null object is allowed.
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace fr
