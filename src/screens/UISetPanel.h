#pragma once
#include <string>

#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "ui/BasePanel.h"

namespace fr {

class Image;
class Slider;
class Text;

// The settings card of the menus: the sound switch and the music and effect volumes (0..100 %,
// 50 % being the mix as tuned). Changes are heard at once; the volumes are written to the
// profile (and its store flushed) with every step of the buttons, every press of the switch and
// when the card is left, so a drag of a bar costs one save, not one per frame. The game is held
// paused while the card is up (and after it, when it was opened from the pause menu). The back
// key runs BtnBackClick.
class UISetPanel : public BasePanel {
 public:
  static constexpr float kStep = 0.1f;  // one press of a volume's - or + button

  Ref<Image> imgSoundOff;  // shown while the sound is off
  Ref<Slider> musicSlider;
  Ref<Slider> effectSlider;
  Ref<Text> musicValueText;  // "50%"
  Ref<Text> effectValueText;

  void OnEnter() override;
  void OnExit() override;
  void OnDestroy() override;

  void RefreshData();
  void BtnBackClick();
  void BtnSoundClick();
  void BtnMusicDown() { StepVolume(true, -kStep); }
  void BtnMusicUp() { StepVolume(true, kStep); }
  void BtnEffectDown() { StepVolume(false, -kStep); }
  void BtnEffectUp() { StepVolume(false, kStep); }

  // What a volume shows: whole percent.
  static std::string PercentText(float volume);

  static void Reflect(Reflector<UISetPanel>& r);

 private:
  void OnVolume(bool music, float v);
  void StepVolume(bool music, float delta);
  // Writes the volumes to the profile's store if they changed since the last write.
  void SaveVolumes();

  bool dirty_ = false;
  bool refreshing_ = false;  // RefreshData moving the bars: not a player's change
  int musicListener_ = 0;
  int effectListener_ = 0;
};

}  // namespace fr
