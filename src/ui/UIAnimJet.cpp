/*
 * Alternates a jet animation with a shake of the boost object: JetEnd stops the jet and starts the
 * punch tween, whose completion calls ShakeEnd to start the jet again. The isPlaying flag spans
 * the whole cycle, while jet_ covers only the jet part.
 */
#include "ui/UIAnimJet.h"

#include "platform/render/Animation.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace fr {

FR_REGISTER(UIAnimJet, Behaviour);

void UIAnimJet::Reflect(Reflector<UIAnimJet>& r) {
  r.Field("boost", &UIAnimJet::boost)
      .Method("PlayAnim", &UIAnimJet::PlayAnim)
      .Method("StopAnim", &UIAnimJet::StopAnim)
      .Method("JetEnd", &UIAnimJet::JetEnd)
      .Method("ShakeEnd", &UIAnimJet::ShakeEnd);
}

void UIAnimJet::Start() {
  anim = GetComponent<Animation>();
  SetJet(false);
}

void UIAnimJet::SetJet(bool on) {
  jet_ = on;
  if (!anim) return;
  if (on) {
    anim->Play();
  } else {
    anim->Stop();
  }
}

void UIAnimJet::PlayAnim() {
  if (isPlaying) return;
  isPlaying = true;
  SetJet(true);
}

void UIAnimJet::StopAnim() {
  if (!isPlaying) return;
  // Cleared before anything is stopped, so a late JetEnd or ShakeEnd finds the cycle over and does
  // nothing.
  isPlaying = false;
  SetJet(false);
  tw.Kill();  // without completing: ShakeEnd must not start the jet again
}

void UIAnimJet::JetEnd() {
  if (!isPlaying) return;
  SetJet(false);
  if (!boost) return;
  tw = Tween::PunchRotation(boost, {15, 0, 15}, 1.0f, 10, 1.0f).OnComplete([this] { ShakeEnd(); });
}

void UIAnimJet::ShakeEnd() {
  if (isPlaying) SetJet(true);
}

}  // namespace fr
