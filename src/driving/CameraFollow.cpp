/*
 * Measures the x and z offset to the target once in Start, then moves toward that offset in Update
 * at its own height.
 */
#include "driving/CameraFollow.h"

#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

FR_REGISTER(CameraFollow, Behaviour);

void CameraFollow::Start() {
  if (!target) return;
  XOffset = transform()->position().x - target->position().x;
  ZOffset = transform()->position().z - target->position().z;
}

void CameraFollow::Update() {
  if (!target) return;
  const Vector3 own = transform()->position();
  const Vector3 goal{target->position().x + XOffset, own.y, target->position().z + ZOffset};
  // A frame of 0.01 s gives a factor of 0.2, closing a fifth of the gap.
  transform()->SetPosition(Vector3::Lerp(own, goal, Time::deltaTime() * 20.0f));
}

}  // namespace fr
