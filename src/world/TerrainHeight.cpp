/*
 * Feeds the ground-height sampler from the mesh collider on the same object, on waking and again
 * on each Rebuild.
 */
#include "world/TerrainHeight.h"

#include "platform/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void TerrainHeight::Reflect(Reflector<TerrainHeight>& r) { r.Method("Rebuild", &TerrainHeight::Rebuild); }

FR_REGISTER(TerrainHeight, Behaviour);

void TerrainHeight::Awake() { Rebuild(); }

void TerrainHeight::Rebuild() {
  const MeshCollider* mesh = GetComponent<MeshCollider>();
  if (!mesh) {
    Log::Warning("TerrainHeight on \"" + name() + "\": no mesh collider to sample; every height reads 0");
    // Init runs here too, with empty lists, so a Rebuild without a collider does not leave the old
    // mesh indexed.
    sampler_.Init({}, {}, name());
    return;
  }
  sampler_.Init(mesh->vertices(), mesh->triangles(), name());
}

}  // namespace fr
