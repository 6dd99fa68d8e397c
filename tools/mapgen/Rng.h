#pragma once
#include <cstdint>
#include <string_view>

namespace fr::mapgen {

// The generator's random numbers: SplitMix64, so a seed gives the same map on every machine and
// standard library. Each part of a map draws from its own stream (Stream(seed, "buildings")),
// so that changing how trees are planted does not move the buildings.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  static Rng Stream(uint64_t seed, std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a of the stream name
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    Rng r(seed ^ h);
    r.Next();
    return r;
  }

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  // Uniform in [lo, hi); lo when the range is empty.
  int Int(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo));
  }
  bool Chance(float p) { return Uniform() < p; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Int(0, static_cast<int>(N))];
  }

 private:
  uint64_t state_;
};

}  // namespace fr::mapgen
