/*
 * Runs each source as a small state machine on the unscaled clock and borrows mixer channels to
 * make it audible. Play records a start time and tries for a channel; without one the source still
 * counts as playing. Sources with something running sit in a shared list, and the per-frame pass
 * over it ends finished clips, returns channels and updates volumes. Leaving the list happens in
 * that pass or when the component is disabled.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(AudioSource, Component);

namespace {
// Holds plain pointers without ownership, so a source must leave the list before it is destroyed.
std::vector<AudioSource*>& Tracked() {
  static std::vector<AudioSource*> v;
  return v;
}
float Now() { return Time::unscaledTime(); }
}  // namespace

// tracked_ mirrors membership in the list, so repeated calls neither add a source twice nor search
// in vain.
void AudioSource::Track(bool on) {
  auto& t = Tracked();
  if (on && !tracked_) t.push_back(this);
  if (!on && tracked_) t.erase(std::remove(t.begin(), t.end(), this), t.end());
  tracked_ = on;
}

float AudioSource::Elapsed() const {
  if (state_ == State::Paused) return pausedElapsed_;
  if (state_ == State::Playing) return Now() - start_;
  return 0;
}

void AudioSource::ReleaseChannel() {
  if (channel_ >= 0) AudioSystem::Release(channel_, this);
  channel_ = -1;
}

// Restarts from the beginning even when already playing. playing_ keeps the started clip, so
// assigning `clip` later does not change the running length.
void AudioSource::Play() {
  ReleaseChannel();
  state_ = State::Stopped;
  playing_ = clip;
  if (!clip) return;
  state_ = State::Playing;
  start_ = Now();
  channel_ = AudioSystem::Acquire(this);
  // A clip without a chunk cannot be heard, so its channel goes back at once while the state stays
  // Playing.
  if (channel_ >= 0 && !AudioSystem::PlayOn(channel_, clip->chunk(), loop)) ReleaseChannel();
  Track(true);
  Refresh();
}

void AudioSource::Stop() {
  ReleaseChannel();
  state_ = State::Stopped;
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Read before the state changes, because in the Paused state Elapsed returns this stored value.
  pausedElapsed_ = Elapsed();
  state_ = State::Paused;
  AudioSystem::PauseChannel(channel_, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  // Moves the start so the pause does not count: paused 3 seconds in and resumed at 20, the start
  // becomes 17.
  start_ = Now() - pausedElapsed_;
  state_ = State::Playing;
  AudioSystem::PauseChannel(channel_, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) return;
  const int ch = AudioSystem::Acquire(this);
  if (ch < 0) return;  // silent (no device, or every mixer channel busy)
  if (!AudioSystem::PlayOn(ch, c->chunk(), false)) {
    AudioSystem::Release(ch, this);
    return;
  }
  // A shot's volume is set once here; later changes to volume or mute do not reach it.
  AudioSystem::SetChannelVolume(ch, mute ? 0.0f : volume * volumeScale * AudioSystem::listenerVolume());
  shots_.push_back({ch, Now() + c->length()});
  Track(true);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !playing_) return false;
  return loop || Elapsed() < playing_->length();
}

float AudioSource::time() const {
  if (!playing_ || state_ == State::Stopped) return 0;
  const float len = playing_->length();
  const float e = Elapsed();
  // Removes whole rounds: 7.5 seconds into a 3-second loop gives 7.5 - 3 * 2 = 1.5.
  if (loop && len > 0) return e - len * static_cast<float>(static_cast<long long>(e / len));
  return std::min(e, len);
}

void AudioSource::Refresh() {
  // A paused source also reports not playing, so the state is tested first to let it keep its
  // channel.
  if (state_ == State::Playing && !isPlaying()) {
    ReleaseChannel();
    state_ = State::Stopped;
  }
  if (channel_ >= 0) AudioSystem::SetChannelVolume(channel_, mute ? 0.0f : volume * AudioSystem::listenerVolume());
  const float now = Now();
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = shots_.size(); i-- > 0;) {
    if (shots_[i].end <= now) {
      AudioSystem::Release(shots_[i].channel, this);
      shots_.erase(shots_.begin() + static_cast<long>(i));
    }
  }
  if (state_ == State::Stopped && shots_.empty()) Track(false);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  for (const Shot& s : shots_) AudioSystem::Release(s.channel, this);
  shots_.clear();
  Track(false);
}

void AudioSource::OnDestroy() { OnDisable(); }

void AudioSource::UpdateAll() {
  auto list = Tracked();  // Refresh may untrack
  for (AudioSource* s : list) s->Refresh();
}

void AudioSource::StopAll() {
  // Works on a copy because OnDisable takes each source out of the shared list.
  auto list = Tracked();
  for (AudioSource* s : list) s->OnDisable();
}

}  // namespace fr
