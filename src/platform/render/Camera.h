#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// A perspective view of the world from its object's transform (looking along its forward).
// The renderer draws from the main camera: the first enabled one tagged "MainCamera", else the
// first enabled one. Screen points are pixels with the origin bottom-left, like touches.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  // Above 0: on a screen narrower than this (width / height), the vertical field of view widens
  // so that the view across stays what it is at this shape. A driving view made for 9:16 keeps
  // the road's width on a taller phone instead of losing its sides.
  float minAspect = 0;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color::Hex(0x314D79);
  bool useSky = true;  // draw the sky gradient; false clears to backgroundColor

  static Camera* main();

  float aspect() const;
  // The vertical field of view the projection uses: `fieldOfView`, widened for `minAspect`.
  float verticalFieldOfView() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }
  // x, y in pixels; z the distance in front of the camera (negative: behind).
  Vector3 WorldToScreenPoint(const Vector3& p) const;
  // z is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const;

  // The render-time placement: the transform's, unless the renderer was given an interpolated
  // pose for this object or an ancestor.
  Vector3 renderPosition() const;
  Quaternion renderRotation() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(Reflector<Camera>& r);
};

}  // namespace fr
