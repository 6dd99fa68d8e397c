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

  StaticBatcher batcher_;
  std::vector<MeshRenderer*> statics_, dynamics_;
};

}  // namespace fr
