#pragma once
#include "platform/scene/ClassRegistryFwd.h"

namespace fr {

// Tyre grip as a function of slip: rises from zero to the extremum, falls off to the asymptote
// and stays there. Values are multiples of the wheel's load; `stiffness` scales the whole curve.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip factor (without stiffness) at a slip speed.
  float Evaluate(float slip) const;
  // The grip the tyre can give while it is not sliding (the extremum).
  float Peak() const { return extremumValue; }
  // What it gives at `slip` once it slides: the peak up to the extremum, then the fall-off.
  float SlidingGrip(float slip) const;

  static WheelFrictionCurve ForwardDefault() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
  static WheelFrictionCurve SidewaysDefault() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

// Scene files write a curve as an object: {"extremumSlip": 0.4, ..., "stiffness": 1}; missing
// keys keep their values.
template <>
struct FieldCodec<WheelFrictionCurve> {
  static bool Read(WheelFrictionCurve& c, const json& j, RefContext*, GameObject*);
  static json Write(const WheelFrictionCurve& c, RefContext*);
};

}  // namespace fr
