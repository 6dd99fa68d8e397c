#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
// The clocks count whole nanoseconds in 64 bits, so they keep time over any session (292 years
// fit): a float sum of 0.02 s frames is off by whole seconds after a few hours (500,000 frames
// read 9,964.8 s), and a double sum still rounds on every add. Each frame's step is rounded to the
// nanosecond once, so a 0.02 s frame adds exactly 0.02 s and frame n reads n × 0.02 s; a time
// scale that does not divide evenly loses at most half a nanosecond a frame. The readings are
// derived from the count, as float where game code wants float.
constexpr double kTicksPerSecond = 1e9;

int64_t ToTicks(double seconds) { return std::llround(seconds * kTicksPerSecond); }
double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

struct Clock {
  int64_t time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
  int64_t deltaTicks = 0, unscaledDeltaTicks = 0;
  float deltaTime = 0, unscaledDeltaTime = 0;
  float fixedDeltaAsked = 0.02f, fixedDeltaTime = 0.02f, maxPhysicsStep = 0.02f;
  float timeScale = 1, maxDelta = 1.0f / 3.0f;
  float frameDeltaSaved = 0;
  int64_t frame = 0;
  int targetFps = 50;
  bool inFixed = false;
};
Clock& C() {
  static Clock c;
  return c;
}
}  // namespace

float Time::time() { return static_cast<float>(ToSeconds(C().time)); }
float Time::unscaledTime() { return static_cast<float>(ToSeconds(C().unscaledTime)); }
float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(ToSeconds(C().fixedTime)); }
float Time::timeScale() { return C().timeScale; }
int64_t Time::frameCount() { return C().frame; }
int Time::targetFrameRate() { return C().targetFps; }
float Time::maximumDeltaTime() { return C().maxDelta; }
bool Time::inFixedTimeStep() { return C().inFixed; }
float Time::realtimeSinceStartup() { return static_cast<float>(ToSeconds(C().realtime)); }
float Time::maximumPhysicsStep() { return C().maxPhysicsStep; }

double Time::timeAsDouble() { return ToSeconds(C().time); }
double Time::unscaledTimeAsDouble() { return ToSeconds(C().unscaledTime); }
double Time::deltaTimeAsDouble() { return ToSeconds(C().deltaTicks); }
double Time::unscaledDeltaTimeAsDouble() { return ToSeconds(C().unscaledDeltaTicks); }
int64_t Time::deltaTicks() { return C().deltaTicks; }
int64_t Time::fixedDeltaTicks() { return ToTicks(C().fixedDeltaTime); }

void Time::SetTimeScale(float s) { C().timeScale = std::isfinite(s) ? std::max(0.0f, s) : 1.0f; }
namespace {
// The asked step in equal parts no longer than the longest physics step.
void SplitFixedStep(Clock& c) {
  const float parts = std::ceil(c.fixedDeltaAsked / c.maxPhysicsStep * (1.0f - 1e-5f));
  c.fixedDeltaTime = parts > 1.0f ? c.fixedDeltaAsked / parts : c.fixedDeltaAsked;
}
}  // namespace

void Time::SetFixedDeltaTime(float s) {
  auto& c = C();
  c.fixedDeltaAsked = std::isfinite(s) ? std::max(0.0001f, s) : 0.02f;
  SplitFixedStep(c);
}
void Time::SetMaximumPhysicsStep(float s) {
  auto& c = C();
  c.maxPhysicsStep = std::isfinite(s) ? std::max(0.0001f, s) : 0.02f;
  SplitFixedStep(c);
}
void Time::SetTargetFrameRate(int fps) { C().targetFps = fps; }
void Time::SetMaximumDeltaTime(float s) { C().maxDelta = std::max(0.001f, s); }

void Time::Reset() { C() = Clock{}; }

void Time::BeginFrame(float unscaledDt) {
  auto& c = C();
  if (std::isfinite(unscaledDt) && unscaledDt > 0) c.realtime += ToTicks(unscaledDt);
  // A long stall (a breakpoint, a slow load) must not make the world jump a second ahead.
  const float dt = std::isfinite(unscaledDt) ? std::clamp(unscaledDt, 0.0f, c.maxDelta) : 0.0f;
  c.unscaledDeltaTime = dt;
  c.deltaTime = dt * c.timeScale;
  // The frame's step in whole nanoseconds first (a float 0.02 is 0.45 ns short of 0.02 s, which a
  // raised scale would multiply), then scaled: a 0.02 s frame at scale 4 adds exactly 0.08 s.
  const int64_t step = ToTicks(dt);
  c.unscaledDeltaTicks = step;
  c.unscaledTime += step;
  c.deltaTicks = std::llround(static_cast<double>(step) * static_cast<double>(c.timeScale));
  c.time += c.deltaTicks;
  ++c.frame;
}

void Time::BeginFixedStep() {
  auto& c = C();
  c.inFixed = true;
  c.frameDeltaSaved = c.deltaTime;
  c.deltaTime = c.fixedDeltaTime;
  c.fixedTime += ToTicks(c.fixedDeltaTime);
}

void Time::EndFixedStep() {
  auto& c = C();
  c.inFixed = false;
  c.deltaTime = c.frameDeltaSaved;
}

}  // namespace fr
