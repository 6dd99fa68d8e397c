#pragma once
#include "platform/math/Color.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// The sun: a directional light shining along its object's forward. The renderer uses the first
// enabled one (a default sun when there is none).
class Light : public Component {
 public:
  Color color = Color(1.0f, 0.96f, 0.88f);
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<Light>& r) { r.Field("color", &Light::color).Field("intensity", &Light::intensity); }
};

}  // namespace fr
