#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/EventHandlers.h"

namespace fr {

// The touch area over the garage's show car: dragging sideways turns `Obj` about its own
// vertical axis, faster for faster drags; dragging right turns the car to the left.
class CarShowListener : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<GameObject> Obj;

  void Start() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override {}
  // Back to the angles `Obj` had when the listener started.
  void RestoreRotate();

  float lastStep() const { return axisX; }

  static void Reflect(Reflector<CarShowListener>& r);

 private:
  float axisX = 0;  // the last turn step, degrees
  Vector3 StartRotate;
  Vector3 prePos;
  Vector3 nowPos;
};

}  // namespace fr
