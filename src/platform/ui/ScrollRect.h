#pragma once
#include <functional>

#include "platform/render/Canvas2D.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace fr {

class RectTransform;

// A scroll area: a finger drags `content` (a child of `viewport`) along the allowed axes. Let go,
// it glides on (`inertia`, slowing by `decelerationRate` per second) and, with the Elastic
// movement, may be pulled past its ends against a growing resistance and springs back in about
// `elasticity` seconds; Clamped stops it at the ends. The normalised position is 0 at the left
// or bottom end and 1 at the right or top end. Put a Mask on the viewport to clip the content.
// Runs on unscaled time, so lists keep scrolling under a paused game.
class ScrollRect : public Behaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  UIEvent onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }
  Vector2 normalizedPosition() const;
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetNormalizedPosition(float value, int axis);
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  // Content and view bounds in the viewport's local units.
  Rect contentBounds() const;
  Rect viewBounds() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;

  static void Reflect(Reflector<ScrollRect>& r);

 private:
  RectTransform* View() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
};

}  // namespace fr
