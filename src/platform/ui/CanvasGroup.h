#pragma once
#include "platform/scene/ClassRegistry.h"

namespace fr {

// Settings for a whole subtree: its alpha multiplies every graphic below it; when not
// `interactable`, nothing below takes pointer events (taps on it still stop there, so nothing
// beneath gets them either); when it does not `blocksRaycasts`, taps go through it. Nested groups
// combine (alpha multiplies, the flags must all be on) unless one says `ignoreParentGroups`.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
  void SetInteractable(bool on) { interactable = on; }

  // Whether pointer events may reach `go`: every enabled group on it and above lets them.
  static bool AllowsInteraction(const GameObject* go);

  static void Reflect(Reflector<CanvasGroup>& r);
};

}  // namespace fr
