/*
 * Switches the tyre grip by writing one stiffness into the first wheel's two friction curves and
 * copying those curves to the other wheels.
 */
#include "driving/WheelManager.h"

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

void WheelManager::Reflect(Reflector<WheelManager>& r) {
  r.Field("wheels", &WheelManager::wheels)
      .Ignore({"antiRollAmount", "rigid"})  // the engine has its own anti-roll; the body is not needed
      .Method("Normal", &WheelManager::Normal)
      .Method("DriftHelp", &WheelManager::DriftHelp);
}

FR_REGISTER(WheelManager, Behaviour);

void WheelManager::Normal() { SetStiffness(1.0f); }

void WheelManager::DriftHelp() { SetStiffness(2.0f); }

void WheelManager::SetStiffness(float stiffness) {
  // The first wheel is the template: without it nothing changes, even if other wheels are set. The
  // stiffness is assigned rather than multiplied, so repeated calls do not build up.
  if (wheels.empty() || !wheels[0]) return;
  WheelFrictionCurve sideways = wheels[0]->sidewaysFriction;
  WheelFrictionCurve forward = wheels[0]->forwardFriction;
  sideways.stiffness = stiffness;
  forward.stiffness = stiffness;
  for (WheelCollider* w : wheels) {
    if (!w) continue;
    w->sidewaysFriction = sideways;
    w->forwardFriction = forward;
  }
}

}  // namespace fr
