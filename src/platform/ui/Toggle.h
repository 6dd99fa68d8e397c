#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIValueEvent.h"

namespace fr {

// An on/off switch: a tap flips `isOn`, shows or hides `graphic` (the check mark, or the "on"
// face of a switch: on an object of its own, that object with its children) and calls
// `onValueChanged` with the new state.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  UIValueEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state; `notify` calls onValueChanged when it changed.
  void SetIsOn(bool on, bool notify = true);

  void Start() override;
  void OnPointerClick(PointerEventData& e) override;

  static void Reflect(Reflector<Toggle>& r);

 private:
  void ShowState();
  bool isOn_ = true;
};

}  // namespace fr
