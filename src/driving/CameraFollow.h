#pragma once
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// Keeps its object at a fixed horizontal offset from a target, easing toward it.
class CameraFollow : public Behaviour {
 public:
  Transform* target = nullptr;
  static void Reflect(Reflector<CameraFollow>& r) { r.Field("target", &CameraFollow::target); }
  void Start() override;
  void Update() override;

 private:
  float XOffset = 0;
  float ZOffset = 0;
};

}  // namespace fr
