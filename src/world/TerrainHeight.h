#pragma once
#include "platform/scene/Component.h"
#include "world/SampleMeshHeight.h"

namespace fr {

template <class T>
class Reflector;

// Puts the ground-height sampler on the map's "Terrain" object: at creation it indexes the
// triangles of the object's mesh collider (the drivable ground), so that the taxi, its camera
// and the stage set-up can ask the ground height under a point.
class TerrainHeight : public Behaviour {
 public:
  void Awake() override;
  // Indexes the object's mesh collider again (after the mesh was replaced).
  void Rebuild();

  SampleMeshHeight& sampler() { return sampler_; }

  static void Reflect(Reflector<TerrainHeight>& r);

 private:
  SampleMeshHeight sampler_;
};

}  // namespace fr
