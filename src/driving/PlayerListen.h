#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Collider;
class PlayerDrive;
class Rigidbody;
class TaxiEngine;

// Turns what the taxi touches into what happens: every trigger volume it enters is sorted by tag
// and name (road markers, crossings, people, gold, cars and bumpers, ramps, parked cars, road
// works, tutorial markers) and passed on as moves of the controller and engine, hit reactions of
// the agents, effects and sounds. The checks run in a fixed order and several may apply to one
// volume, so the order is part of the behaviour.
//
// A hit gives the taxi a short bounce (the engine's `IsHitBounce`): brief after a small car, a
// second-long rebound after a big or parked car, during which those are not hit again, so one
// collision cannot count twice.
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

  // Hits on cars (small, big or parked) taken so far; a big car's or parked car's contact
  // during the rebound of an earlier hit is not one.
  int carHits() const { return carHits_; }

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
  int carHits_ = 0;
  // The punches whose end has not been reported yet (each reports once, on completion or kill),
  // by number; kept with room for a few, so a hit takes no memory.
  void PunchEnded(uint32_t punch);
  std::vector<uint32_t> unendedPunches_;
  uint32_t nextPunch_ = 0;
};

}  // namespace fr
