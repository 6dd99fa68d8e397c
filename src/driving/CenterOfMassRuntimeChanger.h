#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class GameObject;
class Rigidbody;

// Pins the body's centre of mass to a marker, so the car's weight sits where its model is drawn
// rather than where the colliders put it (a low centre keeps the taxi from tipping in corners).
// It touches the body only when the marker has moved, and not at all without a marker.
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
