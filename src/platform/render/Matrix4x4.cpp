/*
 * Builds the engine's 4x4 transforms and applies them to points and directions. Storage is column
 * by column, so the translation sits in m[12] to m[14], and vectors are columns multiplied on the
 * right. The builders start from a default matrix, which is the identity, and write just the
 * entries that differ. A point normally passes through a model matrix from TRS, then View, then a
 * projection, which as a product reads projection * view * model. View and Perspective both take
 * +z as forward.
 */
#include "platform/render/Matrix4x4.h"

#include <cmath>

namespace fr {

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

// Expects a unit quaternion, since nothing here normalizes it; another length would mix scale or
// skew into the result. A quarter turn about y has y = w = 0.7071, giving at(0, 2) = 1 and at(2,
// 0) = -1, so +z turns to +x.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r;
  r.at(0, 0) = 1 - 2 * (y * y + z * z);
  r.at(0, 1) = 2 * (x * y - z * w);
  r.at(0, 2) = 2 * (x * z + y * w);
  r.at(1, 0) = 2 * (x * y + z * w);
  r.at(1, 1) = 1 - 2 * (x * x + z * z);
  r.at(1, 2) = 2 * (y * z - x * w);
  r.at(2, 0) = 2 * (x * z - y * w);
  r.at(2, 1) = 2 * (y * z + x * w);
  r.at(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  Matrix4x4 r = Rotate(q);
  // Scaling the columns of the rotation equals Rotate(q) * Scale(s) without a full product: points
  // are scaled along their own axes first, then rotated, then moved.
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
  // Cotangent of half the vertical angle. At 90 degrees it is 1, so the top edge lies at y = z;
  // with aspect 2, m[0] is 0.5 and the side edge lies at x = 2z.
  const float t = 1.0f / std::tan(fovDeg * 0.5f * Mathf::Deg2Rad);
  Matrix4x4 r;
  r.m[0] = t / aspect;
  r.m[5] = t;
  // With m[14], this maps depth n to -1 and f to 1 after the divide by w. For n = 1 and f = 3 the
  // terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. n and f must differ.
  r.m[10] = (f + n) / (f - n);
  r.m[11] = 1.0f;
  r.m[14] = -2.0f * f * n / (f - n);
  // Clears the identity's 1 so that w is exactly the view depth z.
  r.m[15] = 0.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rr, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.m[0] = 2.0f / (rr - l);
  r.m[5] = 2.0f / (t - b);
  // Depth runs along -z here, unlike in Perspective: z = -n maps to -1 and z = -f to 1.
  r.m[10] = -2.0f / (f - n);
  r.m[12] = -(rr + l) / (rr - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::View(const Vector3& pos, const Quaternion& rot) {
  // Inverse of a rigid transform: transpose the rotation, rotate the negated position.
  Matrix4x4 r = Rotate(Quaternion::Inverse(rot));
  // The position must be rotated too, because the matrix rotates before it translates: R⁻¹p +
  // R⁻¹(-pos) equals R⁻¹(p - pos), which puts the camera itself at the origin.
  Vector3 t = Quaternion::Inverse(rot) * (-pos);
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// The product applies `o` first, then this matrix, so the order of the operands matters.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
  // Keeps the divide finite for points on the camera plane. A negative w is kept, so a point
  // behind the camera comes out with x and y mirrored, and callers must check depth themselves.
  const float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

// Skips the bottom row and the divide, so it suits affine matrices such as TRS and View, not
// Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as fits directions and offsets. Scale still applies, so a unit
// vector may not stay unit length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion (the classic 4x4 inverse); singular matrices give identity.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // `inv` holds the transposed cofactors at this point, so its first row times the first column of
  // the source gives the determinant.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-7 has a
  // determinant of about 1e-21 and yields identity. Callers get no other sign of failure.
  if (std::fabs(det) < 1e-20f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

}  // namespace fr
