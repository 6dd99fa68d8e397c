#pragma once
#include "platform/render/RenderFrame.h"
#include "platform/render/StaticBatcher.h"

namespace fr {

class Camera;
class ParticleSystem;

// Gathers what the scene holds into a RenderFrame for one camera: culls renderers against the
// view, keeps static geometry in merged batches, groups moving renderers by mesh and material
// into instanced draws, and builds the billboard quads of particles and blob shadows. Pure CPU
// work, shared by the GL and the null renderer (so the counters agree between them).
class SceneCollector {
 public:
  void Collect(const Camera* camera, RenderFrame& out, RenderStats& stats);
  void Reset() { batcher_.Reset(); }
  const StaticBatcher& batcher() const { return batcher_; }

 private:
  void CollectParticles(const ParticleSystem& ps, RenderFrame& out);
  void CollectShadows(RenderFrame& out);

  // A moving opaque renderer waiting to be grouped into an instanced draw.
  struct MovingItem {
    uint32_t materialId;
    uint32_t order;  // push order: the last sort key
    Mesh* mesh;
    const Material* material;
    Matrix4x4 matrix;
  };

  StaticBatcher batcher_;
  // Scratch lists, kept between frames so that a steady frame allocates nothing.
  std::vector<MeshRenderer*> statics_, dynamics_;
  std::vector<MovingItem> opaqueMoving_;
  std::vector<std::pair<DrawItem, Matrix4x4>> blendedMoving_;
};

}  // namespace fr
