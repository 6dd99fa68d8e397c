/*
 * Holds the poses in one map keyed by transform address and answers where a transform is drawn. A
 * query walks from the transform up through its parents and uses the first pose it meets, so a
 * nearer pose hides one farther up. With no pose on that path the actual placement is returned.
 */
#include "platform/render/RenderPoses.h"

#include <unordered_map>

#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace fr {

namespace {
struct Pose {
  Vector3 p;
  Quaternion q;
};
std::unordered_map<const Transform*, Pose>& Poses() {
  static std::unordered_map<const Transform*, Pose> m;
  // Runs once, on first use; the world reset then empties the map along with its transform keys.
  static bool hooked = [] {
    World::Get().AddResetHook([] { m.clear(); });
    return true;
  }();
  (void)hooked;
  return m;
}

const Transform* PosedAncestor(const Transform& t, const Pose** pose) {
  auto& m = Poses();
  for (const Transform* a = &t; a; a = a->parent()) {
    if (auto it = m.find(a); it != m.end()) {
      *pose = &it->second;
      return a;
    }
  }
  return nullptr;
}
}  // namespace

void RenderPoses::Set(const Transform* t, const Vector3& p, const Quaternion& q) { Poses()[t] = {p, q}; }
void RenderPoses::Clear(const Transform* t) { Poses().erase(t); }
void RenderPoses::ClearAll() { Poses().clear(); }
bool RenderPoses::empty() { return Poses().empty(); }

Matrix4x4 RenderPoses::WorldMatrix(const Transform& t) {
  const Matrix4x4 own = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
  if (Poses().empty()) return own;
  const Pose* pose = nullptr;
  const Transform* a = PosedAncestor(t, &pose);
  if (!a) return own;
  // Replace the ancestor's rigid placement by the pose, keeping everything below it.
  const Matrix4x4 actual = Matrix4x4::TRS(a->position(), a->rotation(), Vector3::one());
  const Matrix4x4 posed = Matrix4x4::TRS(pose->p, pose->q, Vector3::one());
  // Read right to left: into the world, into the ancestor's frame, out through the pose. Both
  // ancestor matrices have unit scale, so scaling comes from own alone.
  return posed * actual.Inverse() * own;
}

void RenderPoses::WorldPose(const Transform& t, Vector3& p, Quaternion& q) {
  p = t.position();
  q = t.rotation();
  if (Poses().empty()) return;
  const Pose* pose = nullptr;
  const Transform* a = PosedAncestor(t, &pose);
  if (!a) return;
  const Quaternion rel = Quaternion::Inverse(a->rotation()) * q;
  // An ancestor at x 10 posed at 10.5, unrotated, draws a child at 12 at 12.5.
  const Vector3 off = Quaternion::Inverse(a->rotation()) * (p - a->position());
  q = pose->q * rel;
  p = pose->p + pose->q * off;
}

}  // namespace fr
