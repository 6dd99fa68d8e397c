#pragma once
#include <string>

namespace fr {

// Plays the game's short sounds by clip name.
//
// Placeholder: the channels and the sound set are built later. Get() already gives the one
// manager so that callers can play by name; nothing is played yet and PlayClip answers -1
// (no channel), as it does for a name that is not loaded.
class SoundManager {
 public:
  static SoundManager& Get();

  int PlayClip(const std::string& /*soundName*/, bool /*loop*/, float /*volume*/) { return -1; }
  void StopClip(const std::string& /*clipName*/) {}
};

}  // namespace fr
