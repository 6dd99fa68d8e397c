/*
 * Plays a passenger's clips by name, each one started through Play. Boarding and getting off are
 * split by Invoke: the first call sets the delay, the second plays the clip. The lean methods
 * share animName: TurnLeftOrRight and TurnComplete set it, while DlateTurn, KeepTurn and
 * RestoreNormal act on the clip it names and do nothing when it is empty.
 */
#include "driving/PlayerPassenger.h"

#include "platform/Random.h"
#include "platform/render/Animation.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void PlayerPassenger::Reflect(Reflector<PlayerPassenger>& r) {
  r.Field("sex", &PlayerPassenger::sex)
      .Method("JumpCar", &PlayerPassenger::JumpCar)
      .Method("DeltaJumpCar", &PlayerPassenger::DeltaJumpCar)
      .Method("GetOffCar", &PlayerPassenger::GetOffCar)
      .Method("DeltaOffCar", &PlayerPassenger::DeltaOffCar)
      .Method("Walk", &PlayerPassenger::Walk)
      .Method("TurnLeftOrRight", &PlayerPassenger::TurnLeftOrRight)
      .Method("DlateTurn", &PlayerPassenger::DlateTurn)
      .Method("KeepTurn", &PlayerPassenger::KeepTurn)
      .Method("RestoreNormal", &PlayerPassenger::RestoreNormal)
      .Method("TurnComplete", &PlayerPassenger::TurnComplete)
      .Method("Success", &PlayerPassenger::Success)
      .Method("Fail", &PlayerPassenger::Fail)
      .Method("Delete", &PlayerPassenger::Delete)
      .Method("Destroy", &PlayerPassenger::Delete);
}

FR_REGISTER(PlayerPassenger, Behaviour);

Animation* PlayerPassenger::Anim() {
  // A failed lookup is not remembered, so the next call tries again.
  if (!animation) animation = GetComponent<Animation>();
  return animation.get();
}

void PlayerPassenger::Play(const std::string& clip, float speed) {
  Animation* a = Anim();
  if (!a) return;
  // Set at each start, because KeepTurn may have left this clip's state at speed 0.
  if (AnimationClipState* s = a->GetState(clip)) s->speed = speed;
  a->Play(clip);
}

void PlayerPassenger::JumpCar(float isDelta) {
  // Hidden until DeltaJumpCar shows it again, so the delayed call has to fire on an inactive
  // object.
  gameObject()->SetActive(false);
  Invoke("DeltaJumpCar", isDelta);
}

void PlayerPassenger::DeltaJumpCar() {
  gameObject()->SetActive(true);
  Play("npc_jumpcar01", 1.3f);
}

void PlayerPassenger::GetOffCar(float isDelta) { Invoke("DeltaOffCar", isDelta); }

void PlayerPassenger::DeltaOffCar() { Play("npc_getoff"); }

void PlayerPassenger::Walk() { Play("npc_walk"); }

void PlayerPassenger::TurnLeftOrRight(bool isLeft) {
  animName = isLeft ? "npc_turnright" : "npc_turnleft";
  Invoke("DlateTurn", 0.2f);
}

void PlayerPassenger::DlateTurn() {
  if (!animName.empty()) Play(animName);
}

void PlayerPassenger::KeepTurn() {
  Animation* a = Anim();
  if (!a || animName.empty()) return;
  if (AnimationClipState* s = a->GetState(animName)) s->speed = 0;
}

void PlayerPassenger::RestoreNormal() {
  if (animName.empty()) return;
  if (Animation* a = Anim()) {
    if (AnimationClipState* s = a->GetState(animName)) s->speed = 1;
  }
  // Cleared last, since the lookup above needs the name; a DlateTurn still pending then plays
  // nothing.
  animName.clear();
}

void PlayerPassenger::TurnComplete(bool isLeft) {
  // The reset clip becomes the named one, so a later KeepTurn or RestoreNormal acts on it and not
  // on the lean.
  animName = isLeft ? "npc_turnright_reset" : "npc_turnleft_reset";
  Play(animName);
}

void PlayerPassenger::Success() { Play(std::string("npc_cheer0") + (Random::Range(0, 2) == 0 ? "1" : "2")); }

bool PlayerPassenger::IsPlaySuccess() {
  Animation* a = Anim();
  return a && (a->IsPlaying("npc_cheer01") || a->IsPlaying("npc_cheer02") || a->IsPlaying("npc_cheer03"));
}

void PlayerPassenger::Fail() { Play("npc_fail"); }

void PlayerPassenger::Delete() { Destroy(gameObject()); }

}  // namespace fr
