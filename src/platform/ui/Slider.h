#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIValueEvent.h"

namespace fr {

class RectTransform;

// A value between `minValue` and `maxValue` set by pressing or dragging along the track (the
// fill's parent rectangle). `fillRect` is stretched from the start to the value, `handleRect` is
// placed at it. With `wholeNumbers` the value snaps to integers.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIValueEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  static void Reflect(Reflector<Slider>& r);

 private:
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float value_ = 0;
};

}  // namespace fr
