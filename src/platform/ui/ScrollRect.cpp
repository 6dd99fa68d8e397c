/*
 * Scrolls a content rectangle under a view by writing its anchoredPosition. The drag handlers
 * place it under the finger; LateUpdate glides it or springs it back once the finger is up. Both
 * ask CalculateOffset how far the content is past its ends. While dragging, LateUpdate only
 * measures the speed into velocity_, which the release leaves for the glide.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(ScrollRect, Behaviour);

void ScrollRect::Reflect(Reflector<ScrollRect>& r) {
  r.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged);
}

namespace {
float& On(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Get(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Min(const Rect& r, int a) { return a == 0 ? r.x : r.y; }
float Size(const Rect& r, int a) { return a == 0 ? r.width : r.height; }

// How far a pull past the end shows: it grows ever slower, never beyond the view's size.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // A pull of 10 in a view of 100 shows about 5.2, and one of 100 about 35.5.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

Rect ScrollRect::viewBounds() const {
  const RectTransform* v = View();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  if (!content) return {};
  const RectTransform* v = View();
  const Vector2 p = content->PivotPositionIn(v ? v->rect() : Rect{});
  const Vector3 s = content->transform()->localScale();
  const Rect r = content->rect();
  // The content's rectangle is relative to its pivot, so its corner scales about that point;
  // rotation is not counted.
  return {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

// The correction that brings the content, once moved by `delta`, back to its ends. For a view from
// 0 to 100, content from 10 to 310 gives -10 and content from -250 to 50 gives 50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 off;
  if (movementType == MovementType::Unrestricted || !content) return off;
  const Rect view = viewBounds();
  Rect c = contentBounds();
  c.x += delta.x;
  c.y += delta.y;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float cMin = Min(c, a), cSize = Size(c, a);
    // Content smaller than the view rests against the end its pivot names.
    if (cSize < Size(view, a)) {
      // Pads the content to the view's length: for 40 in 100 with a pivot of 1, all 60 go before
      // it, so it rests at the top or right end.
      const float extra = Size(view, a) - cSize;
      cMin -= extra * Get(content->pivot, a);
      cSize = Size(view, a);
    }
    const float vMin = Min(view, a), vMax = vMin + Size(view, a);
    if (cMin > vMin) On(off, a) = vMin - cMin;
    else if (cMin + cSize < vMax) On(off, a) = vMax - (cMin + cSize);
  }
  return off;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  if (!content) return;
  if (!horizontal) p.x = content->anchoredPosition.x;
  if (!vertical) p.y = content->anchoredPosition.y;
  // Without this return, listeners would be called on frames where nothing moved.
  if (p == content->anchoredPosition) return;
  content->anchoredPosition = p;
  onValueChanged.Invoke();
}

Vector2 ScrollRect::normalizedPosition() const {
  Vector2 n;
  if (!content) return n;
  const Rect view = viewBounds(), c = contentBounds();
  for (int a = 0; a < 2; ++a) {
    const float room = Size(c, a) - Size(view, a);
    if (room <= 0) {
      On(n, a) = Min(view, a) > Min(c, a) ? 1.0f : 0.0f;
      continue;
    }
    On(n, a) = (Min(view, a) - Min(c, a)) / room;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content) return;
  const Rect view = viewBounds(), c = contentBounds();
  const float room = Size(c, axis) - Size(view, axis);
  // The inverse of normalizedPosition: for a view from 0 to 100 and content 300 long, 0.25 wants
  // the content's lower end at -50. The value is not clamped.
  const float wantMin = Min(view, axis) - value * std::max(0.0f, room);
  Vector2 p = content->anchoredPosition;
  On(p, axis) += wantMin - Min(c, axis);
  // Cleared before the early return, so a glide stops even when the position is already right.
  On(velocity_, axis) = 0;
  if (p == content->anchoredPosition) return;
  content->anchoredPosition = p;
  onValueChanged.Invoke();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  const RectTransform* v = View();
  if (!content || !v) return;
  pointerStart_ = v->ScreenToLocal(e.position);
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
  // The next LateUpdate then only records a position, and movement from before the drag does not
  // count as finger speed.
  hasPrev_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  const RectTransform* v = View();
  if (!dragging_ || !content || !v) return;
  // Measured from the drag's start, not the last event, so the resistance taken off below does not
  // build up from event to event.
  const Vector2 delta = v->ScreenToLocal(e.position) - pointerStart_;
  Vector2 pos = contentStart_ + delta;
  // Past an end: the elastic pull shows only part of the finger's travel.
  const Vector2 off = CalculateOffset(pos - content->anchoredPosition);
  pos += off;
  if (movementType == MovementType::Elastic) {
    const Rect view = viewBounds();
    if (off.x != 0) pos.x -= RubberDelta(off.x, view.width);
    if (off.y != 0) pos.y -= RubberDelta(off.y, view.height);
  } else if (movementType == MovementType::Unrestricted) {
    pos -= off;
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  // The speed measurement below divides by dt.
  if (dt <= 0) return;
  const Vector2 offset = CalculateOffset({0, 0});
  Vector2 pos = content->anchoredPosition;
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    for (int a = 0; a < 2; ++a) {
      float& vel = On(velocity_, a);
      if (movementType == MovementType::Elastic && Get(offset, a) != 0) {
        // Spring back to the end, critically damped.
        const float now = Get(pos, a);
        On(pos, a) = Mathf::SmoothDamp(now, now + Get(offset, a), vel, elasticity, Mathf::Infinity, dt);
        if (std::fabs(vel) < 1) vel = 0;
      } else if (inertia) {
        // A rate from a file outside 0..1 would make the glide speed up, not slow down.
        vel *= std::pow(std::clamp(decelerationRate, 0.0f, 0.999f), dt);
        // The power of dt makes the slowing independent of the frame rate: at 0.135, a speed of
        // 1000 falls to 135 in a second. Decay alone would only creep towards zero, so slow speeds
        // are cut off.
        if (std::fabs(vel) < 1) vel = 0;
        On(pos, a) += vel * dt;
      } else {
        vel = 0;
      }
    }
    // Takes back whatever this frame's glide ran past an end before the position is written.
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition);
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    // The finger's speed, smoothed over a few frames, is what the glide starts with.
    if (hasPrev_) {
      const Vector2 v = (content->anchoredPosition - prevPosition_) / dt;
      // At 60 frames a second, each frame takes in a sixth of the difference; from 0.1 seconds a
      // frame, the newest speed replaces the old one.
      velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
  }
  prevPosition_ = content->anchoredPosition;
  hasPrev_ = true;
}

}  // namespace fr
