#pragma once
#include <functional>

#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// A soft dark ellipse on the ground under the object (cars, people, coins): cheap contact
// shadows. The ground height comes from the renderer's ground provider when one is set (the
// game's height sampler), else the object's height minus `height`.
class BlobShadow : public Component {
 public:
  Vector2 size{2.0f, 4.0f};  // across (x) and along (z) the object's yaw
  float opacity = 0.45f;
  float height = 0.0f;  // pivot height above the ground when no provider answers
  float fadeHeight = 6.0f;  // fully faded when this far above the ground (a flying taxi)

  // Ground height at (x, z); false when unknown there.
  using GroundProvider = std::function<bool(float x, float z, float& y)>;
  static void SetGroundProvider(GroundProvider p);
  static const GroundProvider& groundProvider();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<BlobShadow>& r) {
    r.Field("size", &BlobShadow::size)
        .Field("opacity", &BlobShadow::opacity)
        .Field("height", &BlobShadow::height)
        .Field("fadeHeight", &BlobShadow::fadeHeight);
  }
};

}  // namespace fr
