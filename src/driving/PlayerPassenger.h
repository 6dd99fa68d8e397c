#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

template <class T>
class Reflector;
class Animation;

// A passenger: the one who boards at each trip's start (made by the passenger manager), or a
// rider placed in the taxi for the crush stage. Jumps in and gets off, leans against the taxi's
// lane changes and drifts (the other way: a left change leans it right), cheers and fails, all
// as clips played by name. The animation player is taken on first use, since a passenger is made
// inactive (to jump in later) before it ever starts.
class PlayerPassenger : public Behaviour {
 public:
  int32_t sex = 1;  // Constant::Sex: 1 man, 2 woman; picks the cheer's voice

  void JumpCar(float isDelta);
  void DeltaJumpCar();
  void GetOffCar(float isDelta);
  void DeltaOffCar();
  void Walk();
  void TurnLeftOrRight(bool isLeft);
  void DlateTurn();
  void KeepTurn();
  void RestoreNormal();
  void TurnComplete(bool isLeft);
  void Success();
  bool IsPlaySuccess();
  void Fail();
  void Delete();

  const std::string& leanClip() const { return animName; }
  static void Reflect(Reflector<PlayerPassenger>& r);

 private:
  Animation* Anim();
  void Play(const std::string& clip, float speed = 1.0f);

  Ref<Animation> animation;
  std::string animName;  // the clip of the current lean
};

}  // namespace fr
