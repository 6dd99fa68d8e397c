#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Collider;
class PlayerDrive;
class Rigidbody;
class TaxiEngine;

// The taxi's trigger handler. Every trigger volume the taxi enters is told apart by its tag or
// name, in a fixed order (several checks may apply to one volume): road markers, crossings,
// pedestrians, gold, traffic cars and a big car's bumpers, ramps, parked cars, road works and
// tutorial markers. It turns them into the controller's and engine's moves, the agents' hit
// reactions, effects and sounds, and gives the taxi its bounce after a hit.
//
// The bounce is the engine's `IsHitBounce`: 0.2 s after a small car (the punches), 1 s after a
// big or parked car (the rebound, ended by ResetHitParam). While a rebound runs, a bumper or a
// parked car is not hit again.
class PlayerListen : public Behaviour {
 public:
  float hitPunchDis = 0.5f;     // position punch after a small car
  float hitPunchRotate = 5;     // rotation punches, degrees
  float hitPunchTime = 0.2f;    // small-car punch; also handed to the hit car
  float hitReverseTime = 1;     // big-car rebound

  void Start() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Crush mode, nitro, an armed drift, a crossing turn or a turn-back: any car hit flies off.
  bool IsSpecialMove() const;
  void HitCarEffAndSounds(GameObject* other);
  void HitCarPunch(GameObject* other);
  void HitBigCarPunch(GameObject* other);
  void ResetHitParam();

  static void Reflect(Reflector<PlayerListen>& r);

 private:
  void Bind();
  void SmallCarHit(GameObject* other);
  // False when the rebound of an earlier hit still runs: the contact is then ignored whole.
  bool BigCarHit(GameObject* bumper, int kind);
  void CrashBonus(int carType);

  float hitPunchParam = 20;  // rebound speed after a big car
  Ref<Rigidbody> rb;
  Ref<PlayerDrive> pd;
  Ref<TaxiEngine> te;
  int punchesRunning_ = 0;   // small-car punches still moving the taxi
};

}  // namespace fr
