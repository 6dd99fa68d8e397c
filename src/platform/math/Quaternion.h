#pragma once
#include <ostream>

#include "platform/math/Vector3.h"

namespace fr {

// Unit rotation. Euler angles are in degrees and applied z, then x, then y (roll, pitch, yaw),
// in a left-handed y-up frame: yaw +90 turns forward (+z) to the right (+x).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion Euler(float pitch, float yaw, float roll);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  static Quaternion Normalize(const Quaternion& q);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const { return Normalize(*this); }
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  Quaternion operator*(const Quaternion& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  Vector3 operator*(const Vector3& v) const;
  constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  // Same rotation (q and -q are the same rotation).
  static bool Approx(const Quaternion& a, const Quaternion& b, float eps = 1e-4f);
};

inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace fr
