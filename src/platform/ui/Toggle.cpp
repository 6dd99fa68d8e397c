#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace fr {

FR_REGISTER(Toggle, Selectable);

void Toggle::Reflect(Reflector<Toggle>& r) {
  r.Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic).Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::Start() { ShowState(); }

void Toggle::ShowState() {
  if (!graphic) return;
  // A mark on an object of its own comes and goes with its children (a switch's knob and face).
  if (graphic->gameObject() != gameObject()) graphic->gameObject()->SetActive(isOn_);
  else graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowState();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace fr
