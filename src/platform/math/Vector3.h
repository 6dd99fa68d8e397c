/*
 * Supplies the float vector arithmetic that the rotation and physics code is written in, for three
 * and two components. The richer operations rest on a few basic ones: lengths on sqrMagnitude,
 * Lerp on LerpUnclamped, ProjectOnPlane on Project, and SignedAngle on Angle plus the sign of a
 * cross product. Normalizing, projecting and measuring angles return zero when a length is too
 * small to divide by, while operator/ leaves a zero divisor to the caller. Angles are in degrees.
 */
#pragma once
#include <cmath>
#include <ostream>

#include "platform/math/Mathf.h"

namespace fr {

// World-space vector, y up, 32-bit floats as the game stores positions.
struct Vector3 {
  // Starts as the zero vector, which running sums such as the centroid in BodyMass::Of depend on.
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Dividing by zero gives infinities or NaN rather than an error; IsFinite detects both.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison; use Approx for tolerance.
  constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  // Index 0 is x, 1 is y, and any other value lands on z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // At 1e-5 or shorter the direction is mostly noise, so the result is exactly zero. Callers
    // such as Quaternion::AngleAxis test for that zero instead of repeating the cutoff.
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }
  // The collider setters use this to turn away NaN and infinity before storing a value.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments flips the sign. Here up x forward = right, the order LookRotation uses
  // to build its basis.
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15. At t = 1 rounding may leave the
  // result slightly off b.
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // Returning target itself means arrival can be tested with ==. From 0 towards 10 with maxDelta
    // 3 the result is 3; from 8 only 2 remain, so it is 10. The zero test matters for a negative
    // maxDelta, which otherwise moves away from the target and would divide 0 by 0 here.
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
  }
  static Vector3 Project(const Vector3& v, const Vector3& n) {
    float sq = n.sqrMagnitude();
    // Dividing by the squared length means n need not be a unit vector: v = (3, 4, 0) on n = (2,
    // 0, 0) is n * (6 / 4) = (3, 0, 0).
    return sq < Mathf::Epsilon ? zero() : n * (Dot(v, n) / sq);
  }
  // When n is too short to project on, Project gives zero and v comes back unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
  // Works per component, so the result can be a mix of a and b. std::fmin, like std::fmax in Max,
  // prefers the number when the other operand is NaN.
  static Vector3 Min(const Vector3& a, const Vector3& b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(const Vector3& a, const Vector3& b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
  // Unsigned angle in degrees between two directions, 0..180.
  static float Angle(const Vector3& from, const Vector3& to) {
    // Covers both lengths with one square root, so neither input has to be normalized.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle in degrees from `from` to `to`, positive when the turn is clockwise about `axis`
  // seen from its tip (the left-handed, y-up convention: from forward to right is +90 about up).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Only the sign of the dot counts, so axis need not be unit length or exactly perpendicular to
    // the turn. Parallel and opposite vectors have a zero cross product and keep the positive
    // angle, 0 or 180.
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
  }
  static Vector3 SmoothDamp(const Vector3& cur, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity) {
    // Each axis is damped on its own with its own part of velocity, so maxSpeed is handed over per
    // axis and not as a limit on the vector's length. Mathf takes maxSpeed before deltaTime, the
    // reverse of the order here.
    return {Mathf::SmoothDamp(cur.x, target.x, velocity.x, smoothTime, maxSpeed, deltaTime),
            Mathf::SmoothDamp(cur.y, target.y, velocity.y, smoothTime, maxSpeed, deltaTime),
            Mathf::SmoothDamp(cur.z, target.z, velocity.z, smoothTime, maxSpeed, deltaTime)};
  }
  // Compares per component, so two points can be up to eps apart on every axis at once. A NaN
  // anywhere makes it false.
  static bool Approx(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
  }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Same cutoff as Vector3: 1e-5 or shorter becomes exactly zero.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  // Clamping t keeps the result between a and b.
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static float Angle(const Vector2& a, const Vector2& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // The clamp keeps rounding from taking acos out of its domain.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Counter-clockwise positive, as on a screen with y up.
  static float SignedAngle(const Vector2& a, const Vector2& b) {
    // The z part of the 3D cross product: from (1, 0) to (0, 1) it is 1, so the angle is +90.
    // Exactly opposite vectors give 0 and read as +180.
    float s = a.x * b.y - a.y * b.x;
    return s < 0 ? -Angle(a, b) : Angle(a, b);
  }
};
inline Vector2 operator*(float s, const Vector2& v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << "(" << v.x << ", " << v.y << ")"; }

}  // namespace fr
