/*
 * Plays the driver's clips by name through one helper, which does nothing until Awake has found
 * the animation player. Waiting and pickup also slide the driver to the seat, and pickup and
 * goodbye can be put off with Invoke. A drift records its clip in animName for HoldDrift and
 * DriftComplate, while a lane change plays the same clips without recording them.
 */
#include "driving/PlayerPerson.h"

#include "platform/render/Animation.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace fr {

void PlayerPerson::Reflect(Reflector<PlayerPerson>& r) {
  r.Field("driverPos", &PlayerPerson::driverPos)
      .Method("Waiting", &PlayerPerson::Waiting)
      .Method("Pickup", &PlayerPerson::Pickup)
      .Method("DeltaPickup", &PlayerPerson::DeltaPickup)
      .Method("ChangeLine", &PlayerPerson::ChangeLine)
      .Method("ChangeLineComplete", &PlayerPerson::ChangeLineComplete)
      .Method("Drift", &PlayerPerson::Drift)
      .Method("DriftComplate", &PlayerPerson::DriftComplate)
      .Method("HoldDrift", &PlayerPerson::HoldDrift)
      .Method("Success", &PlayerPerson::Success)
      .Method("Fail", &PlayerPerson::Fail)
      .Method("Byebye", &PlayerPerson::Byebye)
      .Method("DalteByebye", &PlayerPerson::DalteByebye)
      .Method("SuccessCallBack", &PlayerPerson::SuccessCallBack);
}

FR_REGISTER(PlayerPerson, Behaviour);

void PlayerPerson::Awake() { animation = GetComponent<Animation>(); }

void PlayerPerson::Start() {
  if (Animation* a = animation.get()) {
    // Placed at the clip's full length, so SuccessCallBack comes when the cheer has played out.
    if (AnimationClip* cheer = a->GetClip("man_cheer")) cheer->AddEvent({cheer->length, "SuccessCallBack", {}});
  }
}

void PlayerPerson::Play(const std::string& clip, float speed) {
  Animation* a = animation.get();
  if (!a) return;
  if (AnimationClipState* s = a->GetState(clip)) s->speed = speed;
  a->Play(clip);
}

void PlayerPerson::Waiting() {
  Tween::LocalMove(transform(), driverPos, 0.1f);
  Play("man_wait");
}

void PlayerPerson::Pickup(float isDelta) {
  Tween::LocalMove(transform(), driverPos, 0.1f);
  // Zero or less plays the clip within this call; with 0.5 the move starts now and the clip 0.5
  // seconds later.
  if (isDelta > 0) {
    Invoke("DeltaPickup", isDelta);
  } else {
    DeltaPickup();
  }
}

void PlayerPerson::DeltaPickup() { Play("man_pickup", 1.3f); }

void PlayerPerson::Drift(bool isLeft) {
  animName = isLeft ? "Turn_left" : "Turn_right";
  Play(animName);
}

void PlayerPerson::DriftComplate(bool isLeft) {
  // Tests only whether a drift was ever recorded: the name is not cleared here, and the side comes
  // from isLeft.
  if (animName.empty()) return;
  Play(isLeft ? "Turn_left_reset" : "Turn_right_reset");
}

void PlayerPerson::HoldDrift() {
  Animation* a = animation.get();
  if (!a || animName.empty()) return;
  // Speed 0 freezes the pose without stopping the clip; the next Play of it sets the speed again.
  if (AnimationClipState* s = a->GetState(animName)) s->speed = 0;
}

void PlayerPerson::ChangeLine(bool isLeft) { Play(isLeft ? "Turn_left" : "Turn_right"); }

void PlayerPerson::ChangeLineComplete(bool isLeft) { Play(isLeft ? "Turn_left_reset" : "Turn_right_reset"); }

void PlayerPerson::Success() { Play("man_cheer"); }

void PlayerPerson::Fail() { Play("man_fail"); }

void PlayerPerson::Byebye(float dalte) { Invoke("DalteByebye", dalte); }

void PlayerPerson::DalteByebye() { Play("man_bye"); }

void PlayerPerson::SuccessCallBack() {
  // The first of the driver's parents that takes the call: the taxi with its controller.
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    // With no taker the climb ends at the root and nothing happens.
    if (t->gameObject()->SendMessage("PlayDriftEffect") > 0) return;
  }
}

}  // namespace fr
