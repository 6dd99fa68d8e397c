/*
 * Computes tyre grip from slip in two pieces, a rise to the extremum and a smooth fall to the
 * asymptote, and converts the curve to and from JSON. Stiffness is stored but not applied here;
 * WheelSolver multiplies it in.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include "platform/scene/ClassRegistry.h"

#include <cmath>

namespace fr {

namespace {
float Smooth(float a, float b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t * t * (3.0f - 2.0f * t);
}
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  // Without a rising part, go straight to the fall-off; this also avoids dividing by zero below.
  if (extremumSlip <= 0.0f) return SlidingGrip(s);
  if (s <= extremumSlip) {
    // Rises with a flat top at the extremum.
    const float t = s / extremumSlip;
    // Half the extremum slip already gives 0.75 of the peak.
    return extremumValue * t * (2.0f - t);
  }
  return SlidingGrip(s);
}

float WheelFrictionCurve::SlidingGrip(float slip) const {
  const float s = std::fabs(slip);
  if (s <= extremumSlip) return extremumValue;
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  // Here s lies strictly between the two slips, so the divisor is positive. Sideways defaults at
  // slip 0.35: halfway, grip 0.875.
  return Smooth(extremumValue, asymptoteValue, (s - extremumSlip) / (asymptoteSlip - extremumSlip));
}

bool FieldCodec<WheelFrictionCurve>::Read(WheelFrictionCurve& c, const json& j, RefContext*, GameObject*) {
  if (!j.is_object()) return false;
  // Fill a copy, so a non-number found partway leaves c unchanged.
  WheelFrictionCurve out = c;
  const std::pair<const char*, float*> keys[] = {
      {"extremumSlip", &out.extremumSlip},   {"extremumValue", &out.extremumValue},
      {"asymptoteSlip", &out.asymptoteSlip}, {"asymptoteValue", &out.asymptoteValue},
      {"stiffness", &out.stiffness},
  };
  for (auto& [name, slot] : keys) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_number()) return false;
    *slot = it->get<float>();
  }
  c = out;
  return true;
}

json FieldCodec<WheelFrictionCurve>::Write(const WheelFrictionCurve& c, RefContext*) {
  return json{{"extremumSlip", c.extremumSlip},   {"extremumValue", c.extremumValue},
              {"asymptoteSlip", c.asymptoteSlip}, {"asymptoteValue", c.asymptoteValue},
              {"stiffness", c.stiffness}};
}

}  // namespace fr
