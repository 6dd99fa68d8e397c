/*
 * Plays sound effects on a fixed set of audio sources and steers one separate background music
 * source. Clips are loaded into a map by name; a play call looks up the clip, takes an idle
 * channel and returns its index, or -1 when nothing was started. Each channel keeps a base volume
 * apart from the volume on its source, so a changed effects setting can be applied again without
 * losing the sound's own level. The profile's two volumes also decide whether sound is enabled at
 * all.
 */
#include "flow/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"

namespace fr {

bool SoundManager::EnsureChannels() {
  if (soundMgrGmObj && _arrSources[0]) return true;
  // First use, or the world was reset and took the kept object with it.
  GameObject* go = GameObject::Create("SoundManager");
  DontDestroyOnLoad(go);
  for (int i = 0; i < MAX_SOURCE; ++i) {
    AudioSource* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    _arrSources[static_cast<size_t>(i)] = s;
    // The source's own starting volume becomes the base that later gains multiply.
    _baseVol[static_cast<size_t>(i)] = s->volume;
  }
  soundMgrGmObj = go;
  return true;
}

// Null for an index out of range; otherwise the channels are made on demand, so even a stop or
// volume call can create them.
AudioSource* SoundManager::Channel(int i) {
  if (i < 0 || i >= MAX_SOURCE) return nullptr;
  EnsureChannels();
  return _arrSources[static_cast<size_t>(i)].get();
}

// Switching off stops and empties the effect channels only; the music follows when RefreshBgAudio
// next reads the flag.
void SoundManager::SetEnabled(bool on) {
  _bEnabled = on;
  if (!on) StopAllSounds();
}

void SoundManager::LoadSounds(const std::string& path) {
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  SetVolumes(profile.Audio(), profile.Music());
  int found = 0;
  for (const std::string& root : Resources::Roots()) {
    const std::filesystem::path dir = std::filesystem::path(root) / path;
    std::error_code ec;
    // The error_code overload reports a missing folder as false instead of throwing, so a root
    // without this path is skipped.
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (const auto& c : AudioClip::LoadFolder(dir.string())) {
      if (_audioClips.count(c->name())) Log::Warning("SoundManager: a second clip \"" + c->name() + "\" replaces the first");
      // Roots are read in order, so for a name found twice the clip from the later root wins.
      _audioClips[c->name()] = c;
      ++found;
    }
  }
  if (found == 0) Log::Error("SoundManager: no sound clips in \"" + path + "\"");
}

void SoundManager::LoadBgAudio(AudioSource* bgm) {
  // The source's own volume is read once: the same source handed in again already carries the
  // music volume.
  if (bgm != _bgm.get()) _bgmBaseVol = bgm ? bgm->volume : 1.0f;
  _bgm = bgm;
  if (bgm) bgm->volume = std::min(1.0f, _bgmBaseVol * MusicGain());
  RefreshBgAudio();
}

void SoundManager::SetVolumes(float effects, float music) {
  // A NaN or infinite setting becomes 0.5; finite ones are clamped, so 1.7 gives 1 and -0.2 gives
  // 0.
  const auto clean = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f; };
  _effectVol = clean(effects);
  _musicVol = clean(music);
  for (int i = 0; i < MAX_SOURCE; ++i) ApplyVolume(i);
  if (AudioSource* bgm = _bgm.get()) bgm->volume = std::min(1.0f, _bgmBaseVol * MusicGain());
  // One volume above zero is enough to stay enabled; both must be 0 to switch off. The flag has to
  // be settled before RefreshBgAudio, which resumes or pauses the music by it.
  const bool on = _effectVol > 0.0f || _musicVol > 0.0f;
  if (on != _bEnabled) SetEnabled(on);
  RefreshBgAudio();
}

void SoundManager::ApplyVolume(int i) {
  if (AudioSource* s = _arrSources[static_cast<size_t>(i)].get()) {
    s->volume = std::min(1.0f, _baseVol[static_cast<size_t>(i)] * EffectGain());
  }
}

void SoundManager::RefreshBgAudio() {
  AudioSource* bgm = _bgm.get();
  if (!bgm) return;
  if (_bEnabled) {
    // Resume, never restart, music that is already on.
    if (bgm->isPaused()) {
      bgm->UnPause();
    } else if (!bgm->isPlaying()) {
      bgm->Play();
    }
  } else {
    bgm->Pause();
  }
}

std::shared_ptr<AudioClip> SoundManager::GetClip(const std::string& soundName) const {
  auto it = _audioClips.find(soundName);
  return it == _audioClips.end() ? nullptr : it->second;
}

int SoundManager::FreeChannel(uint32_t mask) {
  EnsureChannels();
  for (int i = 0; i < MAX_SOURCE; ++i) {
    // Bit i of the mask admits channel i: mask 5 allows channels 0 and 2. The index wraps at 32
    // because a shift by the full width of the type is undefined.
    if (!(mask & (1u << (i % 32)))) continue;
    AudioSource* s = _arrSources[static_cast<size_t>(i)].get();
    if (s && !s->isPlaying()) return i;
  }
  return -1;
}

// Callers must pass a channel that FreeChannel just returned and a non-null clip, since neither is
// checked here. A negative volume means "leave the channel's base as it is".
int SoundManager::Start(int channel, const std::shared_ptr<AudioClip>& c, bool loop, float volumeBefore, float volumeAfter) {
  AudioSource* s = _arrSources[static_cast<size_t>(channel)].get();
  s->clip = c;
  s->priority = 126;
  s->loop = loop;
  float& base = _baseVol[static_cast<size_t>(channel)];
  if (volumeBefore >= 0) base = volumeBefore;
  s->volume = std::min(1.0f, base * EffectGain());
  s->Play();
  if (volumeAfter >= 0) base = volumeAfter;
  ApplyVolume(channel);
  return channel;
}

int SoundManager::PlayClip(const std::string& soundName, bool loop, float volume) {
  auto c = GetClip(soundName);
  return c ? PlayClip(c, loop, volume) : -1;
}

int SoundManager::PlayClip(const std::shared_ptr<AudioClip>& c, bool loop, float volume) {
  if (!_bEnabled || !c) return -1;
  // All bits set, so every channel is a candidate.
  const int ch = FreeChannel(~0u);
  return ch < 0 ? -1 : Start(ch, c, loop, volume, _fDefaultVol);
}

int SoundManager::PlayClip(const std::string& soundName, float vol, bool loop) {
  auto c = GetClip(soundName);
  return c ? PlayClip(c, vol, loop) : -1;
}

// The second argument's type picks the overload: float for volume here, bool for looping above,
// uint32_t for a channel mask below. A plain int such as 1 followed by a bool is ambiguous between
// float and mask.
int SoundManager::PlayClip(const std::shared_ptr<AudioClip>& c, float vol, bool loop) {
  if (!_bEnabled || !c) return -1;
  const int ch = FreeChannel(~0u);
  return ch < 0 ? -1 : Start(ch, c, loop, -1.0f, vol);
}

int SoundManager::PlayClip(const std::shared_ptr<AudioClip>& c, uint32_t mask, bool loop) {
  if (!_bEnabled || !c) return -1;
  const int ch = FreeChannel(mask);
  return ch < 0 ? -1 : Start(ch, c, loop, -1.0f, -1.0f);
}

void SoundManager::StopClip(const std::string& clipName) {
  if (auto c = GetClip(clipName)) StopClip(c);
}

// Stops every channel holding this clip, paused ones included, and drops the channel's reference
// so that volume changes by clip no longer match it.
void SoundManager::StopClip(const std::shared_ptr<AudioClip>& c) {
  if (!c) return;
  for (auto& r : _arrSources) {
    AudioSource* s = r.get();
    if (s && s->clip == c && (s->isPlaying() || s->isPaused())) {
      s->Stop();
      s->clip.reset();
    }
  }
}

// Walks the array directly rather than through Channel, so it never creates channels just to
// silence them.
void SoundManager::StopAllSounds() {
  for (auto& r : _arrSources) {
    if (AudioSource* s = r.get()) {
      s->Stop();
      s->clip.reset();
    }
  }
}

// Unlike StopClip, this leaves the clip assigned to the channel.
void SoundManager::StopChannel(int i) {
  if (AudioSource* s = Channel(i)) s->Stop();
}

void SoundManager::PauseChannel(int i) {
  if (AudioSource* s = Channel(i); s && s->isPlaying()) s->Pause();
}

void SoundManager::ResumeChannel(int i) {
  if (AudioSource* s = Channel(i); s && !s->isPlaying()) s->UnPause();
}

void SoundManager::SetVolume(int i, float newVol) {
  AudioSource* s = Channel(i);
  if (!s) {
    Log::Warning("SoundManager.SetVolume: no channel " + std::to_string(i));
    return;
  }
  // The base is stored without the effects gain, so the next SetVolumes can scale it afresh.
  _baseVol[static_cast<size_t>(i)] = newVol;
  ApplyVolume(i);
}

void SoundManager::SetVolume(const std::shared_ptr<AudioClip>& c, float newVol) {
  if (!c) return;
  for (int i = 0; i < MAX_SOURCE; ++i) {
    AudioSource* s = _arrSources[static_cast<size_t>(i)].get();
    if (s && s->clip == c) SetVolume(i, newVol);
  }
}

void SoundManager::SetVolume(const std::string& soundName, float newVol) { SetVolume(GetClip(soundName), newVol); }

void SoundManager::ChangeValue(float newValue) {
  for (int i = 0; i < MAX_SOURCE; ++i) SetVolume(i, newValue);
}

// Works on the listener alone: the enabled flag, the base volumes and the profile stay as they
// are.
void SoundManager::SetActive(bool bFlag) { AudioSystem::SetListenerVolume(bFlag ? 1.0f : 0.0f); }

void SoundManager::UnloadAllSounds() {
  _audioClips.clear();
  // The map and the channels both share ownership of the clips, so both must let go before unused
  // resources are unloaded.
  StopAllSounds();
  Resources::UnloadUnused();
}

// Writes the same level for effects and music to the profile and applies it at once. Earlier
// levels are not remembered: music at 0.8 comes back at 0.5 after off and on.
void SoundManager::SwitchSound(bool on) {
  const float v = on ? 0.5f : 0.0f;
  PlayerPersistentData::Instance().setAudio(v, v);
  SetVolumes(v, v);
}

}  // namespace fr
