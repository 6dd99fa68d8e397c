#pragma once
#include <string_view>

namespace fr {

// The standard easing curves. Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic
// overshoot in between. `Unset` means "the tweening default" (see Tween::SetDefaultEase).
enum class Ease {
  Unset,
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Evaluation of the curves.
struct Easing {
  // The usual Back overshoot (about 10% past the end).
  static constexpr float kBackOvershoot = 1.70158f;
  // Elastic: amplitude 1 and a period of 0.3 of the duration (0.45 for InOut) unless given.
  static constexpr float kElasticAmplitude = 1.0f;

  // `param` is the overshoot for Back and the amplitude for Elastic; `period` is Elastic's
  // period as a fraction of the duration. A value <= 0 picks the usual one.
  static float Evaluate(Ease ease, float t, float param = 0.0f, float period = 0.0f);
  static std::string_view Name(Ease ease);
  // Every curve but Unset, in declaration order (for tables and tests).
  static constexpr Ease kFirst = Ease::Linear;
  static constexpr Ease kLast = Ease::InOutBounce;
};

}  // namespace fr
