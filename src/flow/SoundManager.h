#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "flow/Singleton.h"
#include "platform/scene/Object.h"

namespace fr {

class AudioClip;
class AudioSource;
class GameObject;

// The game's sound effects and music. One manager for the whole run with a fixed pool of 20
// channels on a kept scene object "SoundManager" (made again if a reset removed it), so sounds
// survive scene changes and a burst of hits can never open more channels than that. Clips are
// loaded once from "SoundRes" and played by name.
//
// Sound is one switch and two volumes for the player, stored in the profile as the effect
// (`audio`) and music volumes, 0..1: on when either is above 0. 0.5 is the mix the game was tuned
// at (the switch puts both back to it), so a volume scales every channel and the music by
// volume / 0.5: at 0.5 a channel plays as the code asked, at 1 twice as loud (at most 1).
class SoundManager : public Singleton<SoundManager> {
 public:
  static constexpr int32_t MAX_SOURCE = 20;

  static SoundManager& Instance() { return Get(); }

  bool enabled() const { return _bEnabled; }
  // Switching off also stops every channel.
  void SetEnabled(bool on);

  // Reads the on/off setting from the profile and loads every clip of resource folder `path`
  // (in every resource root) under its name. A second clip of a name replaces the first.
  void LoadSounds(const std::string& path);
  // The current scene's music source; played when sound is on, paused when off. A destroyed
  // source counts as none.
  void LoadBgAudio(AudioSource* bgm);
  void RefreshBgAudio();

  // Starts a clip on the first idle channel; the channel index, or -1 when sound is off, the
  // name is not loaded, or all 20 channels are busy. The channel plays at the default volume
  // (0.5) once started; the forms with `vol` before `loop` set the channel to `vol` instead.
  int PlayClip(const std::string& soundName, bool loop, float volume);
  int PlayClip(const std::shared_ptr<AudioClip>& c, bool loop, float volume);
  int PlayClip(const std::string& soundName, float vol, bool loop);
  int PlayClip(const std::shared_ptr<AudioClip>& c, float vol, bool loop);
  // Only channels whose bit (index modulo 32) is set in `mask` are candidates.
  int PlayClip(const std::shared_ptr<AudioClip>& c, uint32_t mask, bool loop);
  std::shared_ptr<AudioClip> GetClip(const std::string& soundName) const;

  // Stops (and empties) every channel playing that clip; an unknown name does nothing.
  void StopClip(const std::string& clipName);
  void StopClip(const std::shared_ptr<AudioClip>& c);
  void StopAllSounds();
  void StopChannel(int i);
  void PauseChannel(int i);
  void ResumeChannel(int i);
  // A bad channel index is logged as a warning and changes nothing.
  void SetVolume(int i, float newVol);
  void SetVolume(const std::shared_ptr<AudioClip>& c, float newVol);
  void SetVolume(const std::string& soundName, float newVol);
  void ChangeValue(float newValue);
  // The global listener volume: 1 or 0.
  void SetActive(bool bFlag);
  void UnloadAllSounds();

  // The settings switch of the pause and settings panels: stores the volumes in the profile
  // (0.5 and 0.5 on, 0 and 0 off), switches the channels and refreshes the music.
  void SwitchSound(bool on);
  // The effect and music volumes (0..1, clamped; not a number counts as 0.5), applied at once
  // to every channel and the music; sound is on when either is above 0. Not stored: the caller
  // writes the profile.
  void SetVolumes(float effects, float music);
  float effectVolume() const { return _effectVol; }
  float musicVolume() const { return _musicVol; }

  // For tests and the event stream: the channel's source (made when first needed), the clip it
  // holds, and how many clips are loaded.
  AudioSource* Channel(int i);
  size_t clipCount() const { return _audioClips.size(); }

 private:
  friend class Singleton<SoundManager>;
  SoundManager() = default;
  bool EnsureChannels();
  int Start(int channel, const std::shared_ptr<AudioClip>& c, bool loop, float volumeBefore, float volumeAfter);
  int FreeChannel(uint32_t mask);

  // Volume / 0.5, capped so that a channel never goes above 1.
  float EffectGain() const { return _effectVol / 0.5f; }
  float MusicGain() const { return _musicVol / 0.5f; }
  void ApplyVolume(int i);

  bool _bEnabled = true;
  float _effectVol = 0.5f;
  float _musicVol = 0.5f;
  Ref<AudioSource> _bgm;
  float _bgmBaseVol = 1.0f;  // the music source's own volume, from its scene
  std::array<float, MAX_SOURCE> _baseVol{};  // each channel's volume as asked, before the effect volume
  std::array<Ref<AudioSource>, MAX_SOURCE> _arrSources;
  float _fDefaultVol = 0.5f;
  std::map<std::string, std::shared_ptr<AudioClip>> _audioClips;
  Ref<GameObject> soundMgrGmObj;
};

}  // namespace fr
