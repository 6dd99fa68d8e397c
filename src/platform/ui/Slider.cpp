/*
 * Keeps a clamped value and shows it by moving the anchors of the fill and the handle. A press or
 * drag is turned into a fraction of the track, then into a value by SetNormalizedValue, and ends
 * in SetValue, which stores it, updates the visuals and notifies listeners in that order, so a
 * listener already reads the new value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(Slider, Selectable);

void Slider::Reflect(Reflector<Slider>& r) {
  r.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: with a minimum of 10 and a maximum of 0, a value of 2.5 gives
  // 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetValue(float v, bool notify) {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    // Drawn even without a change, since the range or direction may have been altered; Start
    // relies on this to show the loaded value.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::Start() { SetValue(value_, false); }

void Slider::UpdateVisuals() {
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const float n = normalizedValue();
  if (fillRect) {
    // Starts from the full parent and moves one edge: at 0.3, LeftToRight ends the fill at 0.3,
    // while RightToLeft starts it at 0.7.
    Vector2 lo{0, 0}, hi{1, 1};
    (axis == 0 ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y)) = reversed ? 1 - n : n;
    fillRect->anchorMin = lo;
    fillRect->anchorMax = hi;
  }
  if (handleRect) {
    Vector2 lo{0, 0}, hi{1, 1};
    // Both anchors meet here along the axis, so the handle's own sizeDelta sets its length; across
    // the axis it stretches with the parent.
    const float at = reversed ? 1 - n : n;
    (axis == 0 ? lo.x : lo.y) = at;
    (axis == 0 ? hi.x : hi.y) = at;
    handleRect->anchorMin = lo;
    handleRect->anchorMax = hi;
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  const RectTransform* track = fillRect && fillRect->transform()->parent()
                                   ? fillRect->transform()->parent()->gameObject()->GetComponent<RectTransform>()
                                   : GetComponent<RectTransform>();
  if (!track) return;
  const Vector2 p = track->ScreenToLocal(screen);
  const Rect r = track->rect();
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // r.x and r.y are the corner relative to the pivot: on a track 200 wide with r.x at -100, a
  // touch at -50 gives 0.25, or 0.75 when reversed. Touches beyond the track are clamped by
  // SetNormalizedValue.
  float n = axis == 0 ? (p.x - r.x) / size : (p.y - r.y) / size;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace fr
