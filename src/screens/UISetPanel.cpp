/*
 * Runs the settings card: the sound switch and the music and effect volumes. Slider moves and
 * volume steps both go through OnVolume, which puts the value in the profile, passes it to the
 * SoundManager and redraws the card from the profile. The dirty_ flag remembers a change until
 * SaveVolumes hands it on, so a drag does not save at every move. The game is paused while the
 * card is open.
 */
#include "screens/UISetPanel.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/SoundManager.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UISetPanel, BasePanel);

void UISetPanel::Reflect(Reflector<UISetPanel>& r) {
  r.Field("imgSoundOff", &UISetPanel::imgSoundOff)
      .Field("musicSlider", &UISetPanel::musicSlider)
      .Field("effectSlider", &UISetPanel::effectSlider)
      .Field("musicValueText", &UISetPanel::musicValueText)
      .Field("effectValueText", &UISetPanel::effectValueText)
      .Method("RefreshData", &UISetPanel::RefreshData)
      .Method("BtnBackClick", &UISetPanel::BtnBackClick)
      .Method("BtnSoundClick", &UISetPanel::BtnSoundClick)
      .Method("BtnMusicDown", &UISetPanel::BtnMusicDown)
      .Method("BtnMusicUp", &UISetPanel::BtnMusicUp)
      .Method("BtnEffectDown", &UISetPanel::BtnEffectDown)
      .Method("BtnEffectUp", &UISetPanel::BtnEffectUp);
}

std::string UISetPanel::PercentText(float volume) {
  // The finite test comes first because a clamp lets NaN through. 0.456 gives "46%", and a value
  // that is not finite gives "0%".
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

void UISetPanel::OnEnter() {
  BasePanel::OnEnter();
  if (Slider* s = musicSlider.get()) {
    // The panel can be entered more than once; without removing the old listener each entry would
    // add another one.
    s->onValueChanged.RemoveListener(musicListener_);
    musicListener_ = s->onValueChanged.AddListener([this](float v) { OnVolume(true, v); });
  }
  if (Slider* s = effectSlider.get()) {
    s->onValueChanged.RemoveListener(effectListener_);
    effectListener_ = s->onValueChanged.AddListener([this](float v) { OnVolume(false, v); });
  }
  RefreshData();
  GlobalStaticData::PauseGame(true);
}

void UISetPanel::OnExit() {
  SaveVolumes();
  BasePanel::OnExit();
}

// Covers a card destroyed without OnExit; if OnExit already saved, dirty_ is false and this does
// nothing.
void UISetPanel::OnDestroy() { SaveVolumes(); }

void UISetPanel::RefreshData() {
  const SoundManager& sound = SoundManager::Get();
  if (Image* off = imgSoundOff.get()) off->gameObject()->SetActive(!sound.enabled());
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // OnVolume ends by calling RefreshData, so a slider event raised from here would loop; the flag
  // makes OnVolume ignore it.
  refreshing_ = true;
  if (Slider* s = musicSlider.get()) s->SetValue(profile.Music(), false);
  if (Slider* s = effectSlider.get()) s->SetValue(profile.Audio(), false);
  refreshing_ = false;
  if (Text* t = musicValueText.get()) t->SetText(PercentText(profile.Music()));
  if (Text* t = effectValueText.get()) t->SetText(PercentText(profile.Audio()));
}

void UISetPanel::OnVolume(bool music, float v) {
  if (refreshing_) return;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f;
  if (music) {
    profile.SetMusic(v);
  } else {
    profile.SetAudio(v);
  }
  // Effects come first and music second, here and in setAudio; swapped arguments would still
  // compile.
  SoundManager::Get().SetVolumes(profile.Audio(), profile.Music());
  dirty_ = true;
  RefreshData();
}

void UISetPanel::StepVolume(bool music, float delta) {
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const float now = music ? profile.Music() : profile.Audio();
  // On the 10 % grid, so that steps from a dragged value land on round figures.
  const float next = std::clamp(std::round((now + delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
  OnVolume(music, next);
  // A step is a finished change, unlike a drag, so it is saved at once.
  SaveVolumes();
}

void UISetPanel::SaveVolumes() {
  if (!dirty_) return;
  dirty_ = false;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  profile.setAudio(profile.Audio(), profile.Music());
}

void UISetPanel::BtnBackClick() {
  UIManager* ui = UIManager::GetInstance();
  // The card has to leave first, so that the test below sees the panel under it.
  if (ui) ui->BackToLastPanel();
  SaveVolumes();
  // Opened from the pause menu, the card goes back to it: the game stays paused until that
  // menu lets it go.
  if (!ui || !ui->IsCurrentPanel(UIPanelType::GAME_PAUSE_PANEL)) GlobalStaticData::PauseGame(false);
}

void UISetPanel::BtnSoundClick() {
  SoundManager& sound = SoundManager::Get();
  sound.SwitchSound(!sound.enabled());  // stores and flushes the volumes itself
  // Cleared so that closing the card does not save the same volumes again.
  dirty_ = false;
  RefreshData();
}

}  // namespace fr
