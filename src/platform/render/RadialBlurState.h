#pragma once
#include "platform/math/Vector3.h"

namespace fr {

// Timing of the radial blur: full strength at once, eased out over the duration.
struct RadialBlurState {
  float start = 0;
  float duration = 0;
  float strength = 0;
  Vector2 center{0.5f, 0.5f};

  void Play(float now, float d, float s, Vector2 c) {
    start = now;
    duration = d;
    strength = s;
    center = c;
  }
  void Stop() { duration = 0; }
  float StrengthAt(float now) const {
    if (duration <= 0 || now < start || now >= start + duration) return 0;
    const float t = (now - start) / duration;
    return strength * (1.0f - t) * (1.0f - t);
  }
};

}  // namespace fr
