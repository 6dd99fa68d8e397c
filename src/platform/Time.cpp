#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
// The clocks are float sums of the frame times. They drift over long sessions (500,000 frames of
// 0.02 s read 9,964.8 s); an exact clock moves every timed action and delayed call one frame
// earlier, which the scripted stage runs and their routes are not yet tuned for.
struct Clock {
  float time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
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

float Time::time() { return C().time; }
float Time::unscaledTime() { return C().unscaledTime; }
float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
float Time::fixedTime() { return C().fixedTime; }
float Time::timeScale() { return C().timeScale; }
int64_t Time::frameCount() { return C().frame; }
int Time::targetFrameRate() { return C().targetFps; }
float Time::maximumDeltaTime() { return C().maxDelta; }
bool Time::inFixedTimeStep() { return C().inFixed; }
float Time::realtimeSinceStartup() { return C().realtime; }
float Time::maximumPhysicsStep() { return C().maxPhysicsStep; }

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
  c.realtime += unscaledDt;
  // A long stall (a breakpoint, a slow load) must not make the world jump a second ahead.
  const float dt = std::clamp(unscaledDt, 0.0f, c.maxDelta);
  c.unscaledDeltaTime = dt;
  c.deltaTime = dt * c.timeScale;
  c.unscaledTime += dt;
  c.time += c.deltaTime;
  ++c.frame;
}

void Time::BeginFixedStep() {
  auto& c = C();
  c.inFixed = true;
  c.frameDeltaSaved = c.deltaTime;
  c.deltaTime = c.fixedDeltaTime;
  c.fixedTime += c.fixedDeltaTime;
}

void Time::EndFixedStep() {
  auto& c = C();
  c.inFixed = false;
  c.deltaTime = c.frameDeltaSaved;
}

}  // namespace fr
