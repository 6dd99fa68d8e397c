#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;
class Rigidbody;

// Keeps the rigid body's centre of mass on a marker object (set in the scene). Without a
// marker the centre of mass stays where the physics engine computed it.
class CenterOfMassRuntimeChanger : public Behaviour {
 public:
  Ref<GameObject> Target;

  void Start() override;
  void Update() override;

  static void Reflect(Reflector<CenterOfMassRuntimeChanger>& r);

 private:
  Rigidbody* rigidBody = nullptr;  // on this object or its nearest ancestor
  Vector3 lastSet_;                // the centre last handed to the body
  bool hasSet_ = false;
};

}  // namespace fr
