#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// The taxi's particle effects (smoke, nitro, stop ring).
//
// Placeholder: the effects are built later; the calls the taxi controller and engine make do
// nothing yet.
class PlayerEffect : public Behaviour {
 public:
  void PlaySmoke(bool /*isPlay*/) {}
  void SetSmokeAngle(float /*angle*/) {}
  void ControlLoopEffect(bool /*bStart*/, const std::string& /*name*/) {}

  static void Reflect(Reflector<PlayerEffect>& r);
};

}  // namespace fr
