#include "platform/math/Mathf.h"

namespace fr {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  // Closed-form step of a critically damped spring, with the exponential approximated by
  // its Pade-like polynomial (accurate for the small omega*dt of a game step).
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never pass the goal: clamp and stop there.
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = deltaTime > 0.0f ? (out - goal) / deltaTime : 0.0f;
  }
  return out;
}

}  // namespace fr
