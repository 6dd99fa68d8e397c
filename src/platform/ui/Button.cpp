/*
 * Sends taps and clicks made from code through the same check before the onClick listeners are
 * invoked.
 */
#include "platform/ui/Button.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(Button, Selectable);

void Button::Reflect(Reflector<Button>& r) { r.Field("onClick", &Button::onClick); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace fr
