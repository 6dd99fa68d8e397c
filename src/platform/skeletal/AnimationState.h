#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/skeletal/Skeleton.h"

namespace fr {

// An event key passed during an update.
struct SkeletonEvent {
  int track = 0;
  std::string animation;
  std::string name;
  float time = 0;  // the key's time in its animation
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// Plays named animations on numbered tracks (higher tracks layer over lower ones), each once
// or looping, with a cross-fade when one animation takes over from another, and reports event
// keys and finished passes. Callbacks run at the end of Update, after the state has moved on,
// so a callback may start other animations.
class AnimationState {
 public:
  using EventCallback = std::function<void(const SkeletonEvent&)>;
  // A pass finished: `loops` is how many passes the animation has finished so far.
  using CompleteCallback = std::function<void(int track, const std::string& animation, int loops)>;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Starts `name` on `track` now, fading from what played there over the mix time. False (and
  // the track left as it was) for a name the skeleton lacks.
  bool SetAnimation(int track, const std::string& name, bool loop);
  // Queues `name` to start `delay` seconds after the track's current (or last queued) animation
  // ends: a one-shot at its end, a loop at the end of the pass it is in when the queue reaches
  // it. Starts it now when the track is empty.
  bool AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void ClearTrack(int track);
  void ClearTracks();

  // The name playing on a track ("" for none).
  std::string currentAnimation(int track = 0) const;
  // Seconds into the current animation's whole run on that track (not wrapped), 0 for none.
  float trackTime(int track = 0) const;
  bool isLooping(int track = 0) const;

  float timeScale = 1.0f;
  // Fade time when one animation replaces another, unless the pair has its own.
  float defaultMix = 0.0f;
  void SetMix(const std::string& from, const std::string& to, float seconds);
  float GetMix(const std::string& from, const std::string& to) const;

  EventCallback onEvent;
  CompleteCallback onComplete;

  // Steps are doubles so that exact frame steps (Time::deltaTimeAsDouble) add up exactly.
  void Update(double dt);
  // Poses `skeleton` (its setup pose, then every track in order) and updates its world transform.
  void Apply(Skeleton& skeleton) const;

  // The weight of the current animation on a track during a fade (1 when none runs).
  float mixWeight(int track = 0) const;

 private:
  struct Entry {
    const SkeletonAnimation* animation = nullptr;
    bool loop = false;
    // Seconds played. A double: a loop left running for hours keeps adding whole frames (a
    // float at 36 hours could no longer add a 0.02 s frame, and the animation would stall).
    double time = 0;
    float delay = 0;   // queued entries: after the previous one's pass ends
    double queuedAt = 0;  // queued entries: the run time of the one before when queued
    int loops = 0;     // passes finished
  };
  struct Track {
    std::optional<Entry> current;
    std::optional<Entry> from;  // fading out
    float mixTime = 0, mixDuration = 0;
    std::vector<Entry> queue;  // front first; a few at most
  };

  static float AnimationTime(const Entry& e);
  void Start(int track, Entry e);
  void Advance(int trackIndex, Entry& e, double t0, double t1);
  Track& TrackAt(int track);
  // Empties a track in place (its queue keeps its storage).
  static void Clear(Track& t);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::map<std::pair<std::string, std::string>, float> mixes_;
  // What an update passed, kept as references into the skeleton's data (which this state holds)
  // until the callbacks run. The lists, and the event handed to the callback, keep their storage
  // from one update to the next, so a steady update allocates nothing.
  struct Fired {
    int track = 0;
    const SkeletonAnimation* animation = nullptr;
    const SkeletonEventKey* key = nullptr;  // null: the animation finished a pass
    int loops = 0;
  };
  std::vector<Fired> pending_;
  std::vector<Fired> firing_;  // the outermost update's callbacks work through this copy
  SkeletonEvent event_;
  int updateDepth_ = 0;        // a callback may update this state again
};

}  // namespace fr
