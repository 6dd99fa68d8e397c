#pragma once
#include <cstdint>

namespace fr {

// Game clock. `deltaTime` is scaled by `timeScale`; physics steps in `fixedDeltaTime` of scaled
// time. Inside a physics step `deltaTime` reads as the fixed step, as game code expects. The
// clocks count nanoseconds, so frame n of 0.02 s reads exactly n × 0.02 s however long the run.
//
// A fixed step asked for that is longer than `maximumPhysicsStep` (0.02 s unless set) is taken
// as equal substeps within it: fast motion (a raised time scale with a raised step) must not make
// the simulation coarser, where bodies would fall through the ground. `fixedDeltaTime` reads
// the step actually taken.
class Time {
 public:
  static float time();                 // scaled seconds since start
  static float unscaledTime();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();       // the physics step taken (see above)
  static float maximumPhysicsStep();
  static float fixedTime();
  static float timeScale();
  static int64_t frameCount();
  static int targetFrameRate();
  static float maximumDeltaTime();
  static bool inFixedTimeStep();
  // Real seconds since the app started (wall clock of the engine loop).
  static float realtimeSinceStartup();

  // The clocks are whole nanosecond counts; these read them without float rounding, for
  // schedules that must stay exact over long sessions.
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static double deltaTimeAsDouble();  // this frame's scaled step (not the physics step)
  static double unscaledDeltaTimeAsDouble();
  static int64_t deltaTicks();        // this frame's scaled step in nanoseconds
  static int64_t fixedDeltaTicks();   // the physics step in nanoseconds

  static void SetTimeScale(float s);
  static void SetFixedDeltaTime(float s);
  static void SetMaximumPhysicsStep(float s);
  static void SetTargetFrameRate(int fps);
  static void SetMaximumDeltaTime(float s);

  // Engine internals.
  static void Reset();
  static void BeginFrame(float unscaledDt);
  static void BeginFixedStep();
  static void EndFixedStep();
};

}  // namespace fr
