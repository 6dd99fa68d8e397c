#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"

namespace fr {

// Plays one clip at a time on the object. Whether it is playing follows the game clock
// (unscaled), not the sound card, so headless runs and replays see the same answers; the mixer
// only makes it heard.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  int priority = 128;  // kept for callers; channels are lent first come, first served

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // The clip once, beside whatever plays; does not change `clip` or isPlaying.
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float time() const;
  // The mixer channel while heard, else -1.
  int mixerChannel() const { return channel_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine internals (the audio system's per-frame hook).
  static void UpdateAll();
  static void StopAll();

  static void Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("priority", &AudioSource::priority)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
  }

 private:
  enum class State { Stopped, Playing, Paused };
  struct Shot {
    int channel;
    float end;
  };
  void Refresh();
  float Elapsed() const;
  void ReleaseChannel();
  void Track(bool on);

  State state_ = State::Stopped;
  float start_ = 0;        // unscaled time the clip (virtually) started
  float pausedElapsed_ = 0;
  int channel_ = -1;
  std::vector<Shot> shots_;
  std::shared_ptr<AudioClip> playing_;
  bool tracked_ = false;
};

}  // namespace fr
