#pragma once
#include <cstdint>
#include <random>

namespace fr {

// The game's seeded random source. One shared stream (seeded from --seed, so a run can be
// replayed) plus independent generators for code that must not disturb it.
class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t Seed();
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max].
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float value();
  static std::mt19937_64& Engine();
};

// A standalone generator with the same range rules, for deterministic local streams.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed) : eng_(seed) {}
  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float value() { return Range(0.0f, 1.0f); }
  std::mt19937_64& Engine() { return eng_; }

 private:
  std::mt19937_64 eng_;
};

}  // namespace fr
