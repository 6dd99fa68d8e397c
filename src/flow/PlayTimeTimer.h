#pragma once
#include <cstdint>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace fr {

// The play-time analytics timer of an installation's first start: every 10 s of game time
// (scaled, so a pause stops it) one "time_" + n event, n = 10, 20, ... 600, then it stops.
// Later starts never run it.
class PlayTimeTimer : public Behaviour {
 public:
  static constexpr int32_t kTicks = 60;
  static constexpr float kTickSeconds = 10.0f;

  int32_t appsTimes = kTicks;  // ticks still to come

  // Starts the timer when the loaded profile is on its first start; the timer, or null.
  static PlayTimeTimer* StartOnFirstStart();

  void StartTimer();
  // One tick: sends the next "time_" event; the last one stops the timer.
  void AnalyticsTimeUpdate();
  bool running() const { return sq.IsActive(); }

  static void Reflect(Reflector<PlayTimeTimer>& r);

 private:
  TweenHandle sq;
};

}  // namespace fr
