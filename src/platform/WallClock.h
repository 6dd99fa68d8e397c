#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace fr {

// The calendar clock (UTC), as opposed to the game clock in Time. Stored time stamps, the fuel
// regeneration and the daily quest reset read it; tests pin it with `Override()`.
class WallClock {
 public:
  using Source = std::function<std::chrono::system_clock::time_point()>;
  // When set, replaces the system clock. Unset in the game.
  static Source& Override();
  static std::chrono::system_clock::time_point Now();
  static int64_t NanosSinceEpoch();
  // Time since 1970-01-01 UTC in seconds or milliseconds, rounded to nearest, halves to even.
  static int64_t TimeStamp(bool isSeconds);
  // Whole milliseconds since the epoch, truncated toward zero.
  static int64_t MillisTruncated();
};

}  // namespace fr
