#pragma once
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// The chase camera on the scene object "PlayerCamera".
//
// Placeholder: the chase and its set-up views (boarding view, swing-around, turn-back hold,
// shake) are built later. For now the taxi controller and engine can already reach it: the
// calls below do nothing, and the three values they set are kept for the camera to read.
class PlayerCamera : public Behaviour {
 public:
  float rotationDamping = 2;  // yaw easing rate; the drift swing lowers it while it runs
  float driftAngle = 0;       // drift side marker: +-20 while drift input is held
  bool isConnect = false;     // the chase runs only while true

  // Close side view while the passenger boards (later work; does nothing yet).
  void TaxiWait() {}
  // Holds the yaw while the taxi turns round (later work; does nothing yet).
  void TurnBack() {}
  // Marks the drift side when drift input starts (later work; does nothing yet).
  void InputDrift() {}
  // Drift input ended (later work; does nothing yet).
  void CancelDrift() {}
  // Short pitch shake (later work; does nothing yet).
  void Shake() {}

  static void Reflect(Reflector<PlayerCamera>& r);
};

}  // namespace fr
