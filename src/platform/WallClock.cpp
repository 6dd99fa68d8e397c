#include "platform/WallClock.h"

namespace fr {

namespace {
// n / d rounded to the nearest integer, exact halves to the even one (d > 0).
int64_t DivRoundHalfEven(int64_t n, int64_t d) {
  int64_t q = n / d;
  int64_t r = n % d;
  if (r < 0) {  // floor division, so that 0 <= r < d
    q -= 1;
    r += d;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) q += 1;
  return q;
}
}  // namespace

WallClock::Source& WallClock::Override() {
  static Source s;
  return s;
}

std::chrono::system_clock::time_point WallClock::Now() {
  auto& o = Override();
  return o ? o() : std::chrono::system_clock::now();
}

int64_t WallClock::NanosSinceEpoch() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count();
}

int64_t WallClock::TimeStamp(bool isSeconds) { return DivRoundHalfEven(NanosSinceEpoch(), isSeconds ? 1000000000 : 1000000); }

int64_t WallClock::MillisTruncated() { return NanosSinceEpoch() / 1000000; }

}  // namespace fr
