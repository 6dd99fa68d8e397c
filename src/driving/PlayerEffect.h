#pragma once
#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class Transform;

// The taxi's particle effects, found by their paths under the taxi and played by name. An effect
// the model does not have is simply skipped, so a car template without, say, confetti still
// drives.
class PlayerEffect : public Behaviour {
 public:
  // Every pipe of the smoke effect on (its sideways drift reset) or off.
  void PlaySmoke(bool isPlay);
  // Drifts the smoke sideways against the car's swing: the pipes' sideways force is angle / -3.
  void SetSmokeAngle(float angle);
  void ControlLoopEffect(bool bStart, const std::string& name);
  // Plays a one-shot effect, first moved to world position `pos` when `bSetPos`; `times` is not used.
  void ControlOnceEffect(const std::string& name, bool bSetPos, Vector3 pos, int times);
  void SetTimeScale(float /*timeScale*/) {}

  static void Reflect(Reflector<PlayerEffect>& r);

 private:
  Transform* Effect(const std::string& name);
  Transform* eff = nullptr;  // the effect last addressed
};

}  // namespace fr
