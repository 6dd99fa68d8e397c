#pragma once
#include "platform/math/Color.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// The look of a scene's air: hemisphere ambient light, distance fog and the sky gradient. One
// per scene (the first enabled one counts); without one the defaults below apply.
class RenderEnvironment : public Component {
 public:
  Color ambientSky = Color(0.62f, 0.70f, 0.82f);
  Color ambientGround = Color(0.36f, 0.33f, 0.30f);
  float ambientIntensity = 0.55f;
  bool fog = true;
  Color fogColor = Color(0.74f, 0.84f, 0.93f);
  float fogStart = 60.0f;
  float fogEnd = 260.0f;
  Color skyTop = Color(0.30f, 0.55f, 0.90f);
  Color skyHorizon = Color(0.74f, 0.84f, 0.93f);
  Color skyBottom = Color(0.55f, 0.60f, 0.62f);

  // The environment in force: the first enabled component, else a default one.
  static const RenderEnvironment& Current();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<RenderEnvironment>& r) {
    r.Field("ambientSky", &RenderEnvironment::ambientSky)
        .Field("ambientGround", &RenderEnvironment::ambientGround)
        .Field("ambientIntensity", &RenderEnvironment::ambientIntensity)
        .Field("fog", &RenderEnvironment::fog)
        .Field("fogColor", &RenderEnvironment::fogColor)
        .Field("fogStart", &RenderEnvironment::fogStart)
        .Field("fogEnd", &RenderEnvironment::fogEnd)
        .Field("skyTop", &RenderEnvironment::skyTop)
        .Field("skyHorizon", &RenderEnvironment::skyHorizon)
        .Field("skyBottom", &RenderEnvironment::skyBottom);
  }
};

}  // namespace fr
