/*
 * Turns the registered render components into one flat RenderFrame. Collect first fills in the
 * environment and sun and updates the static batches, then, given a camera, culls, groups and
 * sorts meshes and adds shadows and particles as quads. Draw items and sprite batches refer to
 * ranges of the shared instance and vertex arrays, so those arrays may only be appended to while a
 * frame is gathered. Scratch lists live in the collector and keep their capacity between frames.
 */
#include "platform/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderPoses.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SoftSpot.h"
#include "platform/scene/GameObject.h"

namespace fr {

// Empties the lists but keeps their capacity. Camera, sky, light and fog values stay until Collect
// overwrites them, so hasCamera tells whether the camera fields are current.
void RenderFrame::Clear() {
  opaque.clear();
  transparent.clear();
  instances.clear();
  spriteVertices.clear();
  shadows.clear();
  particles.clear();
  blurStrength = 0;
  hasCamera = false;
}

namespace {
// ax and ay are half extents, so the quad spans twice their length. Its two triangles share the
// diagonal from p00 to p11; the particle count relies on exactly six vertices per quad.
void PushQuad(std::vector<SpriteVertex>& v, const Vector3& c, const Vector3& ax, const Vector3& ay, const Color& col) {
  const Vector3 p00 = c - ax - ay, p01 = c - ax + ay, p11 = c + ax + ay, p10 = c + ax - ay;
  v.push_back({p00, {0, 0}, col});
  v.push_back({p01, {0, 1}, col});
  v.push_back({p11, {1, 1}, col});
  v.push_back({p00, {0, 0}, col});
  v.push_back({p11, {1, 1}, col});
  v.push_back({p10, {1, 0}, col});
}
}  // namespace

void SceneCollector::Collect(const Camera* cam, RenderFrame& out, RenderStats& stats) {
  out.Clear();
  const RenderEnvironment& env = RenderEnvironment::Current();
  out.skyTop = env.skyTop;
  out.skyHorizon = env.skyHorizon;
  out.skyBottom = env.skyBottom;
  auto scale = [](const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1.0f); };
  out.ambientSky = scale(env.ambientSky, env.ambientIntensity);
  out.ambientGround = scale(env.ambientGround, env.ambientIntensity);
  out.fog = env.fog;
  out.fogColor = env.fogColor;
  out.fogStart = env.fogStart;
  // Keeps the end beyond the start: 60 and 60 give 60.01.
  out.fogEnd = std::max(env.fogStart + 0.01f, env.fogEnd);
  // Default sun, kept when no light is enabled; otherwise the first enabled light replaces it and
  // the rest are ignored.
  out.toSun = Vector3(-0.35f, 0.8f, -0.5f).normalized();
  out.sunColor = Color(1.0f, 0.96f, 0.88f);
  for (Light* l : RenderRegistry::lights()) {
    if (!l->isActiveAndEnabled()) continue;
    // A light shines along its forward, so the way to the sun is the opposite direction.
    out.toSun = -(l->transform()->forward().normalized());
    out.sunColor = scale(l->color, l->intensity);
    break;
  }

  // Split static and moving renderers, and keep the static batches current whatever the view.
  statics_.clear();
  dynamics_.clear();
  // Room for every registered renderer up front: what the view happens to hold then never
  // grows a list mid-run (only new renderers do).
  const size_t most = RenderRegistry::renderers().size();
  statics_.reserve(most);
  dynamics_.reserve(most);
  opaqueMoving_.reserve(most);
  blendedMoving_.reserve(most);
  for (MeshRenderer* r : RenderRegistry::renderers()) {
    if (!r->isActiveAndEnabled()) continue;
    (r->isStatic ? statics_ : dynamics_).push_back(r);
  }
  batcher_.Update(statics_);

  // Without a camera the environment and sun are set and the batches current, but the draw lists
  // stay empty.
  if (!cam) return;
  out.hasCamera = true;
  const size_t items = most + batcher_.batches().size();
  out.instances.reserve(items);
  out.opaque.reserve(items);
  out.transparent.reserve(items);
  out.view = cam->worldToCameraMatrix();
  out.projection = cam->projectionMatrix();
  out.viewProjection = out.projection * out.view;
  out.cameraPosition = cam->renderPosition();
  const Quaternion camRot = cam->renderRotation();
  out.cameraRight = camRot * Vector3::right();
  out.cameraUp = camRot * Vector3::up();
  out.drawSky = cam->useSky;
  out.clearColor = cam->backgroundColor;
  const Frustum frustum(out.viewProjection);
  const Vector3 camPos = out.cameraPosition;

  for (const auto& b : batcher_.batches()) {
    // A batch is kept or culled as a whole, and all its sources are counted with it.
    if (!frustum.Intersects(b.bounds)) {
      stats.culledRenderers += b.sources;
      continue;
    }
    stats.visibleRenderers += b.sources;
    ++stats.staticBatches;
    DrawItem item{b.mesh.get(), b.material, static_cast<uint32_t>(out.instances.size()), 1,
                  Vector3::Distance(b.bounds.center, camPos)};
    // The batch is culled by its bounds as they stand and drawn unmoved: its geometry is already
    // in world space.
    out.instances.push_back(Matrix4x4::Identity());
    (b.material->blend == BlendMode::Opaque ? out.opaque : out.transparent).push_back(item);
  }

  // Moving renderers: cull, then group opaque ones by (material, mesh) for instancing. The
  // scratch lists keep their capacity from frame to frame, and the sorts below are plain sorts
  // with the push order as the last key (as stable as a stable sort, without its buffer).
  opaqueMoving_.clear();
  blendedMoving_.clear();
  for (MeshRenderer* r : dynamics_) {
    Mesh* mesh = r->mesh();
    // Nothing to draw, so it counts as neither visible nor culled.
    if (!mesh || mesh->indices.empty()) continue;
    // Culling and drawing use this same interpolated matrix, so a moving body is not culled by a
    // place where it is not drawn.
    const Matrix4x4 m = RenderPoses::WorldMatrix(*r->transform());
    const Bounds wb = mesh->bounds().Transformed(m);
    if (!frustum.Intersects(wb)) {
      ++stats.culledRenderers;
      continue;
    }
    ++stats.visibleRenderers;
    const Material* mat = r->sharedMaterial ? r->sharedMaterial.get() : Material::Default().get();
    if (mat->blend == BlendMode::Opaque) {
      opaqueMoving_.push_back({mat->id(), static_cast<uint32_t>(opaqueMoving_.size()), mesh, mat, m});
    } else {
      blendedMoving_.push_back({DrawItem{mesh, mat, 0, 1, Vector3::Distance(wb.center, camPos)}, m});
    }
  }
  std::sort(opaqueMoving_.begin(), opaqueMoving_.end(), [](const MovingItem& a, const MovingItem& b) {
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    // std::less gives a total order over unrelated pointers, which a plain < does not promise.
    if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
    return a.order < b.order;
  });
  // The inner loop advances i past one run of equal material and mesh. With no static batches,
  // items A, A, B become two draws: first instance 0 with count 2, then 2 with count 1.
  for (size_t i = 0; i < opaqueMoving_.size();) {
    const MovingItem& g = opaqueMoving_[i];
    DrawItem item{g.mesh, g.material, static_cast<uint32_t>(out.instances.size()), 0, 0};
    for (; i < opaqueMoving_.size() && opaqueMoving_[i].materialId == g.materialId && opaqueMoving_[i].mesh == g.mesh; ++i) {
      out.instances.push_back(opaqueMoving_[i].matrix);
      ++item.instanceCount;
    }
    out.opaque.push_back(item);
  }
  for (auto& [item, m] : blendedMoving_) {
    // Known only now, since the opaque matrices were appended first. Blended items keep one
    // instance each so that they can be sorted by depth one by one.
    item.firstInstance = static_cast<uint32_t>(out.instances.size());
    out.instances.push_back(m);
    out.transparent.push_back(item);
  }
  // Items were pushed with rising first instances, which breaks the ties in push order.
  std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // Within a material static batches come before moving groups, as their instances were pushed
    // first.
    if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
    return a.firstInstance < b.firstInstance;
  });
  std::sort(out.transparent.begin(), out.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    // Farthest first, since blending needs what lies behind to be drawn already.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.firstInstance < b.firstInstance;
  });

  CollectShadows(out);
  for (ParticleSystem* ps : RenderRegistry::particles()) {
    if (ps->isActiveAndEnabled() && ps->particleCount() > 0) CollectParticles(*ps, out);
  }
  std::sort(out.particles.begin(), out.particles.end(), [](const SpriteBatch& a, const SpriteBatch& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.firstVertex < b.firstVertex;  // pushed with rising first vertices
  });

  for (const auto& d : out.opaque) stats.triangles += static_cast<long long>(d.mesh->triangleCount()) * d.instanceCount;
  // No instance factor here: each transparent item holds exactly one.
  for (const auto& d : out.transparent) stats.triangles += static_cast<long long>(d.mesh->triangleCount());
  stats.triangles += static_cast<long long>(out.spriteVertices.size() / 3);
}

// Puts all visible shadows into a single batch of flat quads, each lying on the ground below its
// object and fading as the object rises.
void SceneCollector::CollectShadows(RenderFrame& out) {
  const auto first = static_cast<uint32_t>(out.spriteVertices.size());
  const auto& provider = BlobShadow::groundProvider();
  for (BlobShadow* s : RenderRegistry::shadows()) {
    if (!s->isActiveAndEnabled()) continue;
    Vector3 p;
    Quaternion q;
    RenderPoses::WorldPose(*s->transform(), p, q);
    // Without an answer from the provider the object counts as standing on the ground, which gives
    // full opacity.
    float ground = p.y - s->height;
    if (provider) {
      float y;
      if (provider(p.x, p.z, y)) ground = y;
    }
    const float above = std::max(0.0f, p.y - s->height - ground);
    // At y 3, height 0.5 and ground 0.5 the object is 2 above; a fadeHeight of 4 gives 0.5. A
    // fadeHeight of 0 turns fading off.
    const float fade = s->fadeHeight > 0 ? Mathf::Clamp01(1.0f - above / s->fadeHeight) : 1.0f;
    if (fade <= 0 || s->opacity <= 0) continue;
    const Vector3 fwd = q * Vector3::forward();
    Vector3 flat{fwd.x, 0, fwd.z};
    // Only the heading is kept, so pitch and roll do not tilt the shadow. An object pointing
    // straight up or down has no heading and gets world forward.
    flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward();
    const Vector3 side{flat.z, 0, -flat.x};
    // Raised by 0.03 so the quad does not lie in the ground surface itself.
    const Vector3 c{p.x, ground + 0.03f, p.z};
    PushQuad(out.spriteVertices, c, side * (s->size.x * 0.5f), flat * (s->size.y * 0.5f),
             Color(0, 0, 0, s->opacity * fade));
  }
  const auto n = static_cast<uint32_t>(out.spriteVertices.size()) - first;
  if (n) out.shadows.push_back({SoftSpot::Get().get(), BlendMode::Transparent, first, n, 0});
}

// Adds one batch per system. Its particles stay in list order; only whole systems are sorted, by
// the distance of their transform from the camera.
void SceneCollector::CollectParticles(const ParticleSystem& ps, RenderFrame& out) {
  const auto first = static_cast<uint32_t>(out.spriteVertices.size());
  Matrix4x4 local = Matrix4x4::Identity();
  if (!ps.worldSpace) local = RenderPoses::WorldMatrix(*ps.transform());
  const Vector3 right = out.cameraRight, up = out.cameraUp;
  for (const Particle& p : ps.particles()) {
    const Vector3 pos = ps.worldSpace ? p.position : local.MultiplyPoint3x4(p.position);
    const float size = ps.SizeAt(p);
    const Color col = ps.ColorAt(p);
    if (size <= 0 || col.a <= 0) continue;
    Vector3 ax, ay;
    // The limit is on the squared speed, so below 0.001 there is no usable direction and the
    // particle is drawn as a plain billboard.
    if (ps.lengthScale > 0 && p.velocity.sqrMagnitude() > 1e-6f) {
      // Stretched along the motion, facing the camera as far as it can.
      const Vector3 vel = ps.worldSpace ? p.velocity : local.MultiplyVector(p.velocity);
      const Vector3 dir = vel.normalized();
      Vector3 side = Vector3::Cross(dir, out.cameraPosition - pos).normalized();
      // Motion straight towards or away from the camera makes the cross product vanish; the
      // camera's right then serves as the side.
      if (side.sqrMagnitude() < 1e-6f) side = right;
      // Half the length: size 0.5, speed 10 and lengthScale 0.1 give 0.25 + 0.5 = 0.75, a quad 1.5
      // long.
      ay = dir * (size * 0.5f + vel.magnitude() * ps.lengthScale * 0.5f);
      ax = side * (size * 0.5f);
    } else {
      const float a = p.rotation * Mathf::Deg2Rad;
      const float cs = std::cos(a), sn = std::sin(a);
      // Turns the camera axes in the view plane: at 90 degrees ax points along up and ay along
      // minus right.
      ax = (right * cs + up * sn) * (size * 0.5f);
      ay = (up * cs - right * sn) * (size * 0.5f);
    }
    PushQuad(out.spriteVertices, pos, ax, ay, col);
  }
  const auto n = static_cast<uint32_t>(out.spriteVertices.size()) - first;
  // If each particle was skipped as too small or transparent, no empty batch is added.
  if (!n) return;
  const Texture* tex = ps.texture ? ps.texture.get() : SoftSpot::Get().get();
  out.particles.push_back(
      {tex, ps.blend, first, n, Vector3::Distance(ps.transform()->position(), out.cameraPosition)});
}

}  // namespace fr
