#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// Base of the traffic agents (cars and pedestrians on their waypoint paths). The traffic manager
// drives them all through these calls; the base does nothing.
class AI : public Behaviour {
 public:
  bool isWaiting() const { return m_IsWaiting; }

  void Start() override { Initialize(); }
  virtual void Initialize() {}
  // The taxi boosts off: take the start waypoint and hold there (cars) or start walking.
  virtual void StartLoad() {}
  // The boost is over: drive.
  virtual void StarMove(const Vector3& /*taxiPos*/) {}
  virtual void PauseMove() {}
  virtual bool CheckStop() { return m_IsWaiting; }
  virtual void OnGrounpCheck() {}

  static void Reflect(Reflector<AI>& r);

 private:
  bool m_IsWaiting = false;  // never set
};

}  // namespace fr
