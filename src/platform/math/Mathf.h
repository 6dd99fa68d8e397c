/*
 * Gives game code small stateless helpers for clamping, blending, wrapping and smoothing floats.
 * The angle functions build on Repeat through DeltaAngle, so they take the shorter way round, and
 * their results are not wrapped back into one turn. Smoothing keeps its speed in a variable that
 * the caller must pass back unchanged on each step.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace fr {

// Scalar helpers in the conventions game code expects: angles in degrees, lerps clamped.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest normal float, not the rounding step near 1, so it is far too small to serve as a
  // general tolerance.
  static constexpr float Epsilon = 1.17549435e-38f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Equal ends give 0 instead of a division by zero. The ends may be reversed: from 10 to 0, the
  // value 2.5 gives 0.75.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  // Zero counts as positive, so the result is never 0 and can be used as a direction.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 near 1000. The tiny floor keeps it above
    // zero, since the strict comparison would otherwise fail for 0 against 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
  // Wraps t into [0, length).
  static float Repeat(float t, float length) {
    // floor rounds down for negatives too, so -30 with length 360 gives 330. The clamp catches
    // rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    // One full swing is twice the length: t 7 with length 5 gives 5 - |7 - 5| = 3, already on the
    // way back.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // Shortest signed difference from a to b, in (-180, 180].
  static float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw difference of -340 wraps to 20; from 10 to 350 it is 340, which
    // becomes -20.
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  // Interpolates angles along the shorter arc.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowards(float cur, float target, float maxDelta) {
    // Returns the target itself when within reach, so repeated steps land on it exactly and do not
    // jitter around it.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
  }
  static float MoveTowardsAngle(float cur, float target, float maxDelta) {
    float d = DeltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at cur + d, not target, to keep to the shorter arc: from 350 towards 10 by 5 gives 355.
    return MoveTowards(cur, cur + d, maxDelta);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³ is flat at both ends; t 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Critically damped spring toward target. `velocity` is the caller's rate state; `smoothTime`
  // is roughly the time to reach the target. Never overshoots.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
  }
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                               float maxSpeed, float deltaTime) {
    // Moves the target to within half a turn of current, so 350 towards 10 aims at 370 and does
    // not swing back through 180.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
  }
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  // A plain cast would cut towards zero; floor makes -1.5 give -2.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

}  // namespace fr
