#include "screens/MenuBackdrop.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace fr {

FR_REGISTER(MenuBackdrop, Behaviour);

void MenuBackdrop::Reflect(Reflector<MenuBackdrop>& r) {
  r.Field("swingDegrees", &MenuBackdrop::swingDegrees).Field("swingSeconds", &MenuBackdrop::swingSeconds);
}

void MenuBackdrop::Start() {
  if (swingSeconds <= 0) return;
  Transform* t = transform();
  const Vector3 e = t->localEulerAngles();
  const Vector3 left{e.x, e.y - swingDegrees, e.z}, right{e.x, e.y + swingDegrees, e.z};
  const float seconds = swingSeconds;
  // From where the scene put it out to one side, then from side to side, eased at the turns.
  Tween::LocalRotate(t, right, seconds / 2, RotateMode::FastBeyond360)
      .SetEase(Ease::OutSine)
      .OnComplete([t, left, seconds] {
        Tween::LocalRotate(t, left, seconds, RotateMode::FastBeyond360).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
      });
}

}  // namespace fr
