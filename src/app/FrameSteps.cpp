#include "app/FrameSteps.h"

#include "app/Options.h"

namespace fr {

FrameSteps::FrameSteps(const Options& opt) : min_(opt.frameMsMin), max_(opt.frameMsMax) {
  // Its own sequence: drawing frame lengths must not move the game's random source.
  state_ = opt.seed ^ 0x9e3779b97f4a7c15ull;
}

float FrameSteps::Next() {
  if (max_ <= 0) return 0.02f;
  // splitmix64: small, and the same on every platform and library.
  state_ += 0x9e3779b97f4a7c15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  const int ms = min_ + static_cast<int>(z % static_cast<uint64_t>(max_ - min_ + 1));
  return static_cast<float>(ms) / 1000.0f;
}

}  // namespace fr
