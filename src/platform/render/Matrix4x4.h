#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// Column-major 4x4 matrix (m[col * 4 + row]), the layout OpenGL takes without transposing.
// The world is left-handed with y up; the camera looks along its +z.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Scale(const Vector3& s);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // Perspective with vertical field of view in degrees; view-space +z maps to depth -1..1.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  // Pixel-space projection with origin bottom-left.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view for a camera at `pos` with rotation `rot`.
  static Matrix4x4 View(const Vector3& pos, const Quaternion& rot);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const;
};

}  // namespace fr
