/*
 * Opens the mixer and lends its channels to sources through a table of owners. A source acquires a
 * channel, plays on it, and releases it under its own pointer; an empty slot means the channel is
 * free. While the device is closed, Acquire returns -1 and the playback calls do nothing, so
 * callers need no separate silent path. The listener volume is only stored here, and sources
 * multiply it into their own.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
struct State {
  bool open = false;
  // True only when Init started SDL's audio itself, so Shutdown leaves alone audio that was
  // already running.
  bool ownsAudio = false;
  int frequency = 22050;
  float listener = 1.0f;
  std::array<const AudioSource*, AudioSystem::kMixerChannels> owners{};
  bool hooked = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool AudioSystem::Init() {
  auto& s = S();
  // Hooked before the device is tried, so sources also finish on time in silent runs. The flag
  // stays set over a shutdown, which keeps a later Init from adding a second hook.
  if (!s.hooked) {
    s.hooked = true;
    // Sources follow the clock once per frame: finished ones give their channel back, volume
    // changes reach the mixer.
    World::Get().AddHook(World::Phase::EndOfFrame, [] { AudioSource::UpdateAll(); }, 100);
  }
  if (s.open) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("no audio (silent): ") + SDL_GetError());
      return false;
    }
    s.ownsAudio = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("no audio device (silent): ") + Mix_GetError());
    if (s.ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.ownsAudio = false;
    return false;
  }
  Mix_AllocateChannels(kMixerChannels);
  int freq = 0, chans = 0;
  Uint16 fmt = 0;
  // Asks for the rate actually in use, which can differ from the one requested.
  Mix_QuerySpec(&freq, &fmt, &chans);
  s.frequency = freq;
  s.open = true;
  s.owners.fill(nullptr);
  return true;
}

void AudioSystem::Shutdown() {
  auto& s = S();
  // Has to run while the device is open, so that each source halts and gives back its channels
  // before the mixer closes.
  AudioSource::StopAll();
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (s.ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  s.ownsAudio = false;
  s.owners.fill(nullptr);
}

bool AudioSystem::isOpen() { return S().open; }
int AudioSystem::frequency() { return S().frequency; }

void AudioSystem::SetListenerVolume(float v) {
  S().listener = std::clamp(v, 0.0f, 1.0f);
  // Applies the new level at once instead of at the end of the frame.
  AudioSource::UpdateAll();
}
float AudioSystem::listenerVolume() { return S().listener; }

// Lends the lowest free channel; -1 means the device is closed or all channels are taken, and no
// owner is displaced.
int AudioSystem::Acquire(const AudioSource* owner) {
  auto& s = S();
  if (!s.open) return -1;
  for (int i = 0; i < kMixerChannels; ++i) {
    if (!s.owners[static_cast<size_t>(i)]) {
      s.owners[static_cast<size_t>(i)] = owner;
      return i;
    }
  }
  return -1;
}

void AudioSystem::Release(int ch, const AudioSource* owner) {
  auto& s = S();
  // A release by anyone but the current owner is ignored, so a source cannot silence a channel
  // lent to another.
  if (ch < 0 || ch >= kMixerChannels || s.owners[static_cast<size_t>(ch)] != owner) return;
  if (s.open) Mix_HaltChannel(ch);
  s.owners[static_cast<size_t>(ch)] = nullptr;
}

bool AudioSystem::PlayOn(int ch, Mix_Chunk* chunk, bool loop) {
  if (!S().open || ch < 0 || !chunk) return false;
  // The mixer's loop count is the number of repeats: -1 repeats without end, 0 plays once.
  return Mix_PlayChannel(ch, chunk, loop ? -1 : 0) == ch;
}

void AudioSystem::StopChannel(int ch) {
  if (S().open && ch >= 0) Mix_HaltChannel(ch);
}

void AudioSystem::PauseChannel(int ch, bool pause) {
  if (!S().open || ch < 0) return;
  if (pause) Mix_Pause(ch);
  else Mix_Resume(ch);
}

void AudioSystem::SetChannelVolume(int ch, float v) {
  // Adding 0.5 rounds to the nearest step: 0.7 * 128 + 0.5 is 90.1, stored as 90.
  if (S().open && ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace fr
