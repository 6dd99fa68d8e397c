#include "driving/CenterOfMassRuntimeChanger.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void CenterOfMassRuntimeChanger::Reflect(Reflector<CenterOfMassRuntimeChanger>& r) {
  r.Field("Target", &CenterOfMassRuntimeChanger::Target);
}

FR_REGISTER(CenterOfMassRuntimeChanger, Behaviour);

void CenterOfMassRuntimeChanger::Start() { rigidBody = GetComponentInParent<Rigidbody>(); }

void CenterOfMassRuntimeChanger::Update() {
  if (!Target || !rigidBody) return;
  const Vector3 local = transform()->InverseTransformPoint(Target->transform()->position());
  if (!(local == rigidBody->centerOfMass())) rigidBody->SetCenterOfMass(local);
}

}  // namespace fr
