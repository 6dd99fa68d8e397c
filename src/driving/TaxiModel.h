#pragma once
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;
class PlayerDrive;

// The drawn taxi, apart from its physical body: turning the model (the sideways stop at a
// destination) must not turn the body the engine steers, so the two are separate objects.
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
