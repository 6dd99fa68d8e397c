/*
 * Builds, combines, blends and takes apart rotations held as quaternions, with degrees at the
 * interface and radians inside. Euler and the half-turn case of FromToRotation go through
 * AngleAxis, LookRotation ends in FromBasis, and Slerp and RotateTowards end in SlerpUnclamped.
 * Since q and -q are one rotation, the blending and comparing code settles the sign of Dot first.
 * A zero axis, direction or quaternion falls back to identity where it would have to be
 * normalized.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace fr {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // std::fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
  if (r < 0.0f) r += 360.0f;
  // A tiny negative such as -1e-9 plus 360 rounds to exactly 360.0f, which is outside [0, 360).
  if (r >= 360.0f) r -= 360.0f;
  // Keep readings like -0.00001 from showing up as 359.99999.
  if (360.0f - r < 1e-4f) r = 0.0f;
  return r;
}

// The three vectors must be unit length and perpendicular to each other. Each branch takes the
// root for a component well away from zero, then divides by s, which is four times that component;
// a small divisor would magnify rounding. A half turn about y has the diagonal (-1, 1, -1) and
// trace -1, so the m11 branch gets s = 4 and y = 1.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // Columns are the images of x, y and z.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}
}  // namespace

// The right-hand factor acts first. eulerAngles undoes exactly this order, so the two must change
// together.
Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
  const Quaternion qx = AngleAxis(pitch, Vector3::right());
  const Quaternion qy = AngleAxis(yaw, Vector3::up());
  const Quaternion qz = AngleAxis(roll, Vector3::forward());
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  // normalized() returns an exact zero for an axis of about 1e-5 or shorter, so comparing with 0
  // is enough.
  if (n.sqrMagnitude() == 0.0f) return identity();
  // In the left-handed y-up frame this takes +z to +x for +90 degrees about y.
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Multiplies by the equivalent rotation matrix. The expansion holds for unit quaternions only, and
// nothing is normalized here.
Vector3 Quaternion::operator*(const Vector3& v) const {
  const float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
  const float xx = x * x2, yy = y * y2, zz = z * z2;
  const float xy = x * y2, xz = x * z2, yz = y * z2;
  const float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  // r12 is -sin(pitch); rounding can carry it just past 1, where asin returns NaN.
  const float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Beyond about 89.7 degrees of pitch, cos(pitch), a factor in all four atan2 arguments below, is
  // too small to divide out reliably.
  if (std::fabs(sx) < 0.99999f) {
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    // asin yields only -90 to 90, so Euler(100, 0, 0) reads back as (80, 180, 180), the same
    // rotation.
    ex = std::asin(sx);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Looking straight up or down: roll and yaw are the same axis; put it all in yaw.
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    ey = std::atan2(-r20, r00);
    ez = 0.0f;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // Also taken when up is zero. The limit is the square of the 1e-5 cutoff in normalized(), so r
  // does not collapse to zero below.
  if (r.sqrMagnitude() < 1e-10f) {
    // Forward parallel to up: pick any perpendicular right.
    r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
    // For f = (0, 1, 0) the first cross gives (0, 0, 1) and this one (1, 0, 0), so right stays +x.
    r = Vector3::Cross(f, r);
  }
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite directions leave no usable cross product, so any axis perpendicular to a serves; up
  // replaces right when a lies along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (a x b, 1 + a.b) is the wanted quaternion times 2 cos(half angle), so normalizing finishes it
  // without trigonometry. From +x to +y it is (0, 0, 1, 1), a quarter turn about z. A zero input
  // leaves (0, 0, 0, 1), identity.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(Normalize(a), Normalize(b)));
  // Angles under about 0.16 degrees come back as exactly 0, which RotateTowards tests for.
  return d > 0.999999f ? 0.0f : std::acos(std::fmin(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-12f) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Flipping b when the dot is negative blends along the shorter way round.
  float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Normalize({a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                    a.w + (s * b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosom = Dot(a, b);
  if (cosom < 0.0f) {  // take the shorter arc
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float k0, k1;
  // sin(om) nears zero here and would be a poor divisor; over so small an arc linear weights are
  // close enough once normalized.
  if (cosom > 0.9995f) {
    k0 = 1.0f - t;
    k1 = t;
  } else {
    float om = std::acos(cosom);
    float so = std::sin(om);
    k0 = std::sin((1.0f - t) * om) / so;
    k1 = std::sin(t * om) / so;
  }
  return Normalize({a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero below and lands exactly on the target.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. A negative maxDegrees gives a negative t
  // and turns away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Choosing the sign with w >= 0 keeps the reported angle within 0..180.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  // With almost no rotation the axis is undefined, so a fixed unit vector stands in.
  axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

bool Quaternion::Approx(const Quaternion& a, const Quaternion& b, float eps) {
  // The default eps accepts rotations up to about 1.6 degrees apart.
  return std::fabs(Dot(Normalize(a), Normalize(b))) > 1.0f - eps;
}

}  // namespace fr
