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

namespace {
// The marker's position in `root`'s space through the local transforms in between, when the
// marker sits below `root`: exact and the same every frame while the marker stays put. Going
// through world space instead picks up rounding noise that grows with the distance from the
// origin, and every noisy "change" would rebuild the body.
bool LocalThroughHierarchy(const Transform* root, const Transform* marker, Vector3& out) {
  Vector3 p = Vector3::zero();
  for (const Transform* t = marker; t != nullptr; t = t->parent()) {
    if (t == root) {
      out = p;
      return true;
    }
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
  }
  return false;
}
}  // namespace

void CenterOfMassRuntimeChanger::Update() {
  if (!Target || !rigidBody) return;
  Vector3 local;
  if (LocalThroughHierarchy(transform(), Target->transform(), local)) {
    if (!hasSet_ || !(local == lastSet_)) {
      rigidBody->SetCenterOfMass(local);
      lastSet_ = local;
      hasSet_ = true;
    }
    return;
  }
  // A marker elsewhere in the scene: through world space, and only a change of more than a
  // tenth of a millimetre counts as a move.
  local = transform()->InverseTransformPoint(Target->transform()->position());
  if (!hasSet_ || !Vector3::Approx(local, lastSet_, 1e-4f)) {
    rigidBody->SetCenterOfMass(local);
    lastSet_ = local;
  }
  hasSet_ = true;
}

}  // namespace fr
