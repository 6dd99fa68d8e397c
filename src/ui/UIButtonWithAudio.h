#pragma once
#include <functional>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Button.h"

namespace fr {

class AudioSource;

// A button that plays its click sound when pressed, on an audio source of its parent.
class UIButtonWithAudio : public Button {
 public:
  std::shared_ptr<AudioClip> enterClip;
  std::shared_ptr<AudioClip> clickClip;
  std::shared_ptr<AudioClip> exitClip;

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void PlayAudio(const std::shared_ptr<AudioClip>& ac);
  AudioSource* audioSource() const { return m_AudioSource; }

  // Whether effect sounds are switched on; the game's sound settings install the real test.
  static void SetSoundGate(std::function<bool()> gate);

  static void Reflect(Reflector<UIButtonWithAudio>& r);

 private:
  AudioSource* m_AudioSource = nullptr;
};

}  // namespace fr
