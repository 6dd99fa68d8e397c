#pragma once
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class PlayerDrive;

// The visible car model under the taxi (scene object "TaxiModel"): turned sideways for the
// stop at the destination and snapped straight again for the next boost.
class TaxiModel : public Behaviour {
 public:
  PlayerDrive* carBody = nullptr;  // the taxi's controller, set in the scene

  // Turns the model to (0, -90, 0) over 0.8 s with an overshooting ease; the smoke follows.
  void ArriveDestination();
  // Every update of that turn: the smoke takes the model's negated world yaw.
  void OnModelRotation();
  // Straight again, at once (0.01 s).
  void ModelBoost();
  // Turns the model to (0, 90, 0) over 0.5 s.
  void Drift();

  static void Reflect(Reflector<TaxiModel>& r);
};

}  // namespace fr
