#pragma once
#include <string>

struct Mix_Chunk;

namespace fr {

class AudioSource;

// The mixer. Init opens the audio device through SDL2_mixer; when no device can be opened the
// system runs as a null backend: sources keep their play state (by the game clock) and nothing
// is heard. Mixer channels are lent to sources while they play.
class AudioSystem {
 public:
  static constexpr int kMixerChannels = 32;

  static bool Init();  // true with a real device
  static void Shutdown();
  static bool isOpen();  // a real device is open
  static int frequency();

  // The global listener volume (0..1) that scales every source.
  static void SetListenerVolume(float v);
  static float listenerVolume();

  // For AudioSource: a free mixer channel (-1 when none or no device), play/stop on it.
  static int Acquire(const AudioSource* owner);
  static void Release(int channel, const AudioSource* owner);
  static bool PlayOn(int channel, Mix_Chunk* chunk, bool loop);
  static void StopChannel(int channel);
  static void PauseChannel(int channel, bool pause);
  static void SetChannelVolume(int channel, float volume01);
};

}  // namespace fr
