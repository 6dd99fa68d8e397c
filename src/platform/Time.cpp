#include "platform/Time.h"

#include <algorithm>

namespace fr {

namespace {
struct Clock {
  float time = 0, unscaledTime = 0, deltaTime = 0, unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f, fixedTime = 0, timeScale = 1, maxDelta = 1.0f / 3.0f;
  float realtime = 0;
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

void Time::SetTimeScale(float s) { C().timeScale = std::max(0.0f, s); }
void Time::SetFixedDeltaTime(float s) { C().fixedDeltaTime = std::max(0.0001f, s); }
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
