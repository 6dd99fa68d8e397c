#pragma once
#include "platform/math/Vector3.h"

namespace fr {

// Axis-aligned box. Read as center and half-size like the engine's boxes, but kept as its two
// corners so that edges built from data come back bit-exact (containment tests at shared
// edges depend on it).
struct Bounds {
  Vector3 min;
  Vector3 max;

  constexpr Bounds() = default;
  // From center and full size.
  constexpr Bounds(const Vector3& center, const Vector3& size)
      : min(center - size * 0.5f), max(center + size * 0.5f) {}
  static constexpr Bounds FromMinMax(const Vector3& mn, const Vector3& mx) {
    Bounds b;
    b.min = mn;
    b.max = mx;
    return b;
  }

  constexpr Vector3 center() const { return (min + max) * 0.5f; }
  constexpr Vector3 extents() const { return (max - min) * 0.5f; }
  constexpr Vector3 size() const { return max - min; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    min = mn;
    max = mx;
  }
  // Grows the box to hold p.
  void Encapsulate(const Vector3& p) {
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
  bool Contains(const Vector3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
  constexpr bool operator==(const Bounds& o) const { return min == o.min && max == o.max; }
};

}  // namespace fr
