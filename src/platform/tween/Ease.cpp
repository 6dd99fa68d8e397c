/*
 * Maps a time fraction to an eased fraction with one closed formula per curve. Evaluate returns
 * the end points before its switch, so the formulas see only values strictly between 0 and 1.
 * Elastic and Bounce are each written once as an Out curve; the In form flips it in time and
 * value, and the InOut form joins half-size copies of both. Name is independent of this and relies
 * only on the enum's order.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace fr {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

float OutBounce(float t) {
  // Four parabolic hops of shrinking height; 7.5625 = (2.75)^2 makes the first arc reach 1.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    // Centres the parabola on the middle of this hop. At t = 0.5 the offset is about -0.045,
    // giving 0.0156 + 0.75 = 0.7656. At either edge the square term adds 0.25, so neighbouring
    // hops meet at 1.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Decaying sine shaped around the end point. `a` is the amplitude (>= 1), `p` the period.
float OutElastic(float t, float a, float p) {
  // Shifts the sine so that it equals -1/a at t = 0, which makes the curve start at 0. The asin
  // needs an argument of at most 1, hence the separate branch for small amplitudes.
  const float s = a <= 1.0f ? p / 4.0f : p / (2.0f * kPi) * std::asin(1.0f / a);
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
}  // namespace

float Easing::Evaluate(Ease ease, float t, float param, float period) {
  // Exact end points whatever the formula's rounding.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float back = param > 0.0f ? param : kBackOvershoot;
  // The same param is read differently per family: 0.5 is a valid overshoot for Back, but as an
  // amplitude it is below 1 and falls back to the default.
  const float amp = param >= 1.0f ? param : kElasticAmplitude;
  switch (ease) {
    // No configured default is looked up here; Unset simply evaluates as Linear.
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      // Runs from -1 to 0 over the second half, so this piece starts at 0.5, where the first one
      // stops.
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      // An even power of the negative u is positive, so it is subtracted; the odd powers in
      // OutCubic and OutQuint are added instead.
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    // The formula itself gives about 0.001 at t = 0; the early return is what makes the start
    // exact.
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    // Negative while t is below back / (back + 1), about 0.63 with the default overshoot, which is
    // the pull back before the move.
    case Ease::InBack: return t * t * ((back + 1.0f) * t - back);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((back + 1.0f) * u + back) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would halve the overshoot; with the default value
      // this larger factor keeps it near 10%.
      const float s = back * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: return 1.0f - OutElastic(1.0f - t, amp, period > 0.0f ? period : 0.3f);
    case Ease::OutElastic: return OutElastic(t, amp, period > 0.0f ? period : 0.3f);
    case Ease::InOutElastic: {
      // Each half runs OutElastic over its own 0..1, so a period of 0.45 here spans 0.225 of the
      // whole duration.
      const float p = period > 0.0f ? period : 0.45f;
      if (t < 0.5f) return 0.5f * (1.0f - OutElastic(1.0f - 2.0f * t, amp, p));
      return 0.5f * OutElastic(2.0f * t - 1.0f, amp, p) + 0.5f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enum, which then moves linearly.
  return t;
}

std::string_view Easing::Name(Ease ease) {
  // Indexed by the enum's numeric value, so a new curve must be inserted at the same position in
  // both lists.
  static constexpr std::string_view kNames[] = {
      "Unset",     "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",      "OutQuad",
      "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",    "InOutQuart",
      "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",   "InCirc",
      "OutCirc",   "InOutCirc",  "InBack",       "OutBack",   "InOutBack",  "InElastic",   "OutElastic",
      "InOutElastic", "InBounce", "OutBounce",   "InOutBounce",
  };
  // A negative value becomes a huge index in this cast, so the single upper bound check covers it
  // too.
  const auto i = static_cast<size_t>(ease);
  return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "?";
}

}  // namespace fr
