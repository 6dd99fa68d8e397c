#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"

namespace fr {

class Transform;

// Render interpolation seam. Physics steps at a fixed rate, frames come at their own; to draw
// smooth motion the app gives the renderer, each frame before rendering, the interpolated pose
// of each moving body (its root transform). Everything under such a transform is drawn relative
// to the given pose; the scene itself is left untouched. Poses last until cleared (the app
// clears and sets them every frame; World::Reset clears them).
class RenderPoses {
 public:
  static void Set(const Transform* t, const Vector3& position, const Quaternion& rotation);
  static void Clear(const Transform* t);
  static void ClearAll();
  static bool empty();
  // World matrix of `t` as drawn: with the nearest posed ancestor's pose applied.
  static Matrix4x4 WorldMatrix(const Transform& t);
  static void WorldPose(const Transform& t, Vector3& position, Quaternion& rotation);
};

}  // namespace fr
