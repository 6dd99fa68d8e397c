#include "screens/CarShowListener.h"

#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace fr {

FR_REGISTER(CarShowListener, Behaviour);

void CarShowListener::Reflect(Reflector<CarShowListener>& r) {
  r.Field("Obj", &CarShowListener::Obj).Method("RestoreRotate", &CarShowListener::RestoreRotate);
}

void CarShowListener::Start() {
  if (GameObject* o = Obj.get()) StartRotate = o->transform()->localEulerAngles();
  prePos = {};
}

void CarShowListener::OnBeginDrag(PointerEventData& e) {
  // Each gesture is measured from where the finger went down: measured from where the previous
  // gesture ended, the first step of a new one would throw the car round by the gap between them.
  prePos = {e.pressPosition.x, e.pressPosition.y, 0};
}

void CarShowListener::OnDrag(PointerEventData& e) {
  GameObject* o = Obj.get();
  if (!o) return;
  nowPos = {e.position.x, e.position.y, 0};
  const float d = nowPos.x - prePos.x;
  axisX = d == 0 ? 0 : d * Time::deltaTime() * -30.0f;
  o->transform()->Rotate(Vector3{0, 1, 0}, axisX, Space::Self);
  prePos = nowPos;
}

void CarShowListener::RestoreRotate() {
  if (GameObject* o = Obj.get()) o->transform()->SetLocalEulerAngles(StartRotate);
}

}  // namespace fr
