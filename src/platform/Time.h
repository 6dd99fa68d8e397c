#pragma once
#include <cstdint>

namespace fr {

// Game clock. `deltaTime` is scaled by `timeScale`; physics steps in `fixedDeltaTime` of scaled
// time. Inside a physics step `deltaTime` reads as the fixed step, as game code expects.
class Time {
 public:
  static float time();                 // scaled seconds since start
  static float unscaledTime();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static int64_t frameCount();
  static int targetFrameRate();
  static float maximumDeltaTime();
  static bool inFixedTimeStep();
  // Real seconds since the app started (wall clock of the engine loop).
  static float realtimeSinceStartup();

  static void SetTimeScale(float s);
  static void SetFixedDeltaTime(float s);
  static void SetTargetFrameRate(int fps);
  static void SetMaximumDeltaTime(float s);

  // Engine internals.
  static void Reset();
  static void BeginFrame(float unscaledDt);
  static void BeginFixedStep();
  static void EndFixedStep();
};

}  // namespace fr
