#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace fr {

// A control that calls `onClick` when tapped (down and up on it, no drag in between) while it
// is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code (as a tap would, so only while interactable).
  void Press();

  static void Reflect(Reflector<Button>& r);
};

}  // namespace fr
