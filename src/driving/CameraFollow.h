#pragma once
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// A loose follower for cameras and props: it trails its target at a fixed ground-plane offset
// and eases in instead of snapping, so the follower never jitters with the physics steps.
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
