#pragma once
#include <memory>

#include "platform/math/Color.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Sprite.h"

namespace fr {

class Graphic;

// The base of the controls a finger works (buttons, toggles, sliders): whether it is
// `interactable`, and how its target graphic shows the normal, pressed and disabled states (a
// colour tint multiplied into the graphic, or another sprite for an image). A control under a
// non-interactable canvas group takes nothing but keeps its normal look.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // the graphic on the same object when not set
  Color normalColor = Color::white();
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> disabledSprite;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  void SetInteractable(bool on);
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  static void Reflect(Reflector<Selectable>& r);

 protected:
  void ApplyState();

 private:
  Graphic* Target() const;
  bool pressed_ = false;
  bool hovered_ = false;
  std::shared_ptr<Sprite> normalSprite_;
  bool haveNormalSprite_ = false;
};

}  // namespace fr
