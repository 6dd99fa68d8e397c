/*
 * Turns pointer events and the interactable flag into the look of one target graphic. The handlers
 * only record pressed_ and hovered_, then call ApplyState, which works out the whole look afresh
 * from those flags, so the order in which events arrive does not matter to it.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace fr {

FR_REGISTER(Selectable, Behaviour);

void Selectable::Reflect(Reflector<Selectable>& r) {
  r.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("pressedSprite", &Selectable::pressedSprite)
      .Field("disabledSprite", &Selectable::disabledSprite);
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::SetInteractable(bool on) {
  interactable = on;
  // Otherwise a control disabled under a finger would still count as pressed when enabled again.
  if (!on) pressed_ = false;
  ApplyState();
}

void Selectable::Awake() { ApplyState(); }
void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  ApplyState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Unlike the press, the release is taken even when the control is not interactable, so a press
  // cannot stick if a canvas group closes midway.
  pressed_ = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyState();
}

void Selectable::ApplyState() {
  Graphic* g = Target();
  if (!g) return;
  const bool disabled = !interactable;
  // A finger that slid off keeps the press look only while it is over the control.
  const bool pressedLook = pressed_ && hovered_;
  switch (transition) {
    case Transition::None:
      g->SetTint(Color::white());
      break;
    case Transition::ColorTint:
      g->SetTint(disabled ? disabledColor : pressedLook ? pressedColor : normalColor);
      break;
    case Transition::SpriteSwap:
      if (auto* img = dynamic_cast<Image*>(g)) {
        // Remembered once, before the first swap, so that a pressed or disabled sprite is not
        // mistaken for the normal one.
        if (!haveNormalSprite_) {
          normalSprite_ = img->sprite();
          haveNormalSprite_ = true;
        }
        // Disabled comes before pressed, and a state without a sprite of its own falls through to
        // the next choice.
        const auto& s = disabled && disabledSprite ? disabledSprite : pressedLook && pressedSprite ? pressedSprite : normalSprite_;
        img->SetSprite(s);
      }
      break;
  }
}

}  // namespace fr
