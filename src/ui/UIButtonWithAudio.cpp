/*
 * Plays a button's click sound on pointer down, through an audio source on the parent object, or
 * on the button's own object when it has no parent. Start finds or adds that source, so a press
 * before Start makes no sound. One gate function, shared by all buttons of this class, can mute
 * them.
 */
#include "ui/UIButtonWithAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace fr {

FR_REGISTER(UIButtonWithAudio, Button);

namespace {
// A function-local static is built on first use, so the gate can be set even during static
// initialization.
std::function<bool()>& SoundGate() {
  static std::function<bool()> gate;
  return gate;
}
}  // namespace

void UIButtonWithAudio::SetSoundGate(std::function<bool()> gate) { SoundGate() = std::move(gate); }

void UIButtonWithAudio::Reflect(Reflector<UIButtonWithAudio>& r) {
  r.Field("enterClip", &UIButtonWithAudio::enterClip)
      .Field("clickClip", &UIButtonWithAudio::clickClip)
      .Field("exitClip", &UIButtonWithAudio::exitClip);
}

void UIButtonWithAudio::Start() {
  Button::Start();
  Transform* parent = transform()->parent();
  GameObject* holder = parent ? parent->gameObject() : gameObject();
  m_AudioSource = holder->GetComponent<AudioSource>();
  if (!m_AudioSource) {
    m_AudioSource = holder->AddComponent<AudioSource>();
    m_AudioSource->playOnAwake = false;
  }
}

void UIButtonWithAudio::OnPointerDown(PointerEventData& e) {
  Button::OnPointerDown(e);
  PlayAudio(clickClip);
}

void UIButtonWithAudio::PlayAudio(const std::shared_ptr<AudioClip>& ac) {
  // A click with the sound switched off stays silent.
  if (!ac || !m_AudioSource) return;
  // With no gate installed the sound counts as switched on.
  if (const auto& gate = SoundGate(); gate && !gate()) return;
  m_AudioSource->PlayOneShot(ac);
}

}  // namespace fr
