/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between world and screen. Enabled cameras are kept in the render registry, where main()
 * picks one. Placement comes from RenderPoses, so the conversions agree with the render-time pose.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/render/RenderPoses.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void Camera::Reflect(Reflector<Camera>& r) {
  r.Field("fieldOfView", &Camera::fieldOfView)
      .Field("minAspect", &Camera::minAspect)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("useSky", &Camera::useSky);
}

FR_REGISTER(Camera, Component);

// A tagged camera wins wherever it stands in the list; null when no camera is enabled.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : RenderRegistry::cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const { return Screen::aspect(); }

float Camera::verticalFieldOfView() const {
  const float a = aspect();
  if (!(minAspect > 0) || !(a > 0) || a >= minAspect) return fieldOfView;
  // The half-width is tan(half angle) times aspect, so this keeps it constant. With 60 degrees,
  // minAspect 0.5625 and an aspect of 0.45, the tangent grows by 1.25 and the angle becomes about
  // 71.6.
  const float half = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * minAspect / a;
  // Never a half-turn or more, however narrow the screen.
  return std::min(170.0f, 2.0f * std::atan(half) * Mathf::Rad2Deg);
}

Vector3 Camera::renderPosition() const {
  Vector3 p;
  Quaternion q;
  RenderPoses::WorldPose(*transform(), p, q);
  return p;
}

Quaternion Camera::renderRotation() const {
  Vector3 p;
  Quaternion q;
  RenderPoses::WorldPose(*transform(), p, q);
  return q;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Vector3 p;
  Quaternion q;
  RenderPoses::WorldPose(*transform(), p, q);
  return Matrix4x4::View(p, q);
}

Matrix4x4 Camera::projectionMatrix() const {
  // Keeps the near plane above 0 and the far plane beyond it, whatever the fields hold, so the
  // projection's depth range isn't empty.
  const float n = std::max(1e-3f, nearClipPlane);
  return Matrix4x4::Perspective(verticalFieldOfView(), aspect(), n, std::max(n + 1e-3f, farClipPlane));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
  const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(p);
  const Vector4 c = projectionMatrix() * Vector4(v.x, v.y, v.z, 1.0f);
  // A point level with the camera has w near 0; the floor avoids dividing by it.
  const float w = std::fabs(c.w) > 1e-6f ? c.w : 1e-6f;
  return {(c.x / w * 0.5f + 0.5f) * Screen::width(), (c.y / w * 0.5f + 0.5f) * Screen::height(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  const float t = std::tan(verticalFieldOfView() * 0.5f * Mathf::Deg2Rad);
  const float nx = s.x / Screen::width() * 2.0f - 1.0f, ny = s.y / Screen::height() * 2.0f - 1.0f;
  // The view widens with distance, so the offsets scale with s.z. On a 1000 pixel wide screen, x =
  // 750 gives nx = 0.5, halfway from the centre to the right edge.
  const Vector3 local{nx * t * aspect() * s.z, ny * t * s.z, s.z};
  return renderPosition() + renderRotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector2& s) const {
  const Vector3 a = renderPosition();
  const Vector3 b = ScreenToWorldPoint({s.x, s.y, 1.0f});
  return {a, (b - a).normalized()};
}

void Camera::OnEnable() { RenderRegistry::Add(RenderRegistry::cameras(), this); }
void Camera::OnDisable() { RenderRegistry::Remove(RenderRegistry::cameras(), this); }
void Camera::OnDestroy() { RenderRegistry::Remove(RenderRegistry::cameras(), this); }

}  // namespace fr
