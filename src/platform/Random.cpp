#include "platform/Random.h"

namespace fr {

namespace {
uint64_t g_seed = 12345;
std::mt19937_64& G() {
  static std::mt19937_64 eng(g_seed);
  return eng;
}

// Hand-rolled ranges: the standard distributions are not specified bit for bit across library
// versions, and replays must not change when the toolchain does.
int IntRange(std::mt19937_64& e, int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling keeps it unbiased.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = e();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}
float FloatRange(std::mt19937_64& e, float lo, float hi) {
  // 24 random bits give every float step in [0, 1] with both ends reachable.
  const float u = static_cast<float>(e() >> 40) / static_cast<float>((1u << 24) - 1);
  return lo + (hi - lo) * u;
}
}  // namespace

void Random::InitState(uint64_t seed) {
  g_seed = seed;
  G().seed(seed);
}
uint64_t Random::Seed() { return g_seed; }
int Random::Range(int lo, int hi) { return IntRange(G(), lo, hi); }
float Random::Range(float lo, float hi) { return FloatRange(G(), lo, hi); }
float Random::value() { return FloatRange(G(), 0.0f, 1.0f); }
std::mt19937_64& Random::Engine() { return G(); }

int RandomStream::Range(int lo, int hi) { return IntRange(eng_, lo, hi); }
float RandomStream::Range(float lo, float hi) { return FloatRange(eng_, lo, hi); }

}  // namespace fr
