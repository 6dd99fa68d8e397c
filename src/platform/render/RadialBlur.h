#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// Scene handle of the full-screen radial blur (usually on the camera): Play(duration) blurs the
// whole 3D image outward from `center` (viewport 0..1) at `strength`, fading out.
class RadialBlur : public Component {
 public:
  float strength = 0.25f;
  Vector2 center{0.5f, 0.5f};

  void Play(float duration);
  void Stop();
  bool isPlaying() const;

  static void Reflect(Reflector<RadialBlur>& r) {
    r.Field("strength", &RadialBlur::strength)
        .Field("center", &RadialBlur::center)
        .Method("Play", &RadialBlur::Play)
        .Method("Stop", &RadialBlur::Stop);
  }
};

}  // namespace fr
