/*
 * Merges static renderers into world-space batches and redoes the work only when something
 * differs. Update compares a fresh snapshot of each renderer, in list order, with the stored ones;
 * on a mismatch Rebuild refills snapshots, batches and kept materials together.
 */
#include "platform/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/GpuGarbage.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPoses.h"
#include "platform/scene/GameObject.h"

namespace fr {

StaticBatcher::Snapshot StaticBatcher::Take(const MeshRenderer* r) {
  const Mesh* m = r->mesh();
  // The mesh revision is compared as well as the pointer, so a mesh edited in place also causes a
  // rebuild.
  return {r, r->transform()->version(), m, m ? m->revision() : 0, r->sharedMaterial.get()};
}

bool StaticBatcher::Update(const std::vector<MeshRenderer*>& statics) {
  bool same = statics.size() == snapshot_.size();
  for (size_t i = 0; same && i < statics.size(); ++i) same = Take(statics[i]) == snapshot_[i];
  // A batch whose arrays went once it was on the GPU is built again for a new GL context.
  for (size_t i = 0; same && i < batches_.size(); ++i) {
    const Mesh& m = *batches_[i].mesh;
    same = !m.released() || m.gpuGeneration == GpuGarbage::generation();
  }
  if (same) return false;
  Rebuild(statics);
  return true;
}

void StaticBatcher::Reset() {
  snapshot_.clear();
  batches_.clear();
  keepMaterials_.clear();
}

void StaticBatcher::Rebuild(const std::vector<MeshRenderer*>& statics) {
  snapshot_.clear();
  batches_.clear();
  keepMaterials_.clear();
  // Key: material, then map cell; std::map keeps the order deterministic.
  std::map<std::tuple<uint32_t, int, int>, size_t> index;
  for (MeshRenderer* r : statics) {
    // Taken before the skip below: a renderer without geometry must still be counted, or the sizes
    // would differ and every Update would rebuild.
    snapshot_.push_back(Take(r));
    Mesh* mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const std::shared_ptr<Material> mat = r->sharedMaterial ? r->sharedMaterial : Material::Default();
    const Matrix4x4 m = RenderPoses::WorldMatrix(*r->transform());
    const Aabb wb = mesh->bounds().Transformed(m);
    // floor, not a bare cast: x = -10 gives cell -1, where truncation would give 0 and join the
    // cells on both sides of the origin.
    const int cx = static_cast<int>(std::floor(wb.center.x / kCellSize));
    const int cz = static_cast<int>(std::floor(wb.center.z / kCellSize));
    const auto key = std::make_tuple(mat->id(), cx, cz);
    auto it = index.find(key);
    if (it == index.end()) {
      Batch b;
      b.mesh = std::make_shared<Mesh>();
      b.mesh->name = "static batch";
      // Only drawn: nothing reads a batch's arrays once the GL renderer has its copy.
      b.mesh->releaseAfterUpload = true;
      b.material = mat.get();
      b.bounds = wb;
      // The batch holds only a raw material pointer; this shared one keeps it valid until the next
      // Rebuild or Reset.
      keepMaterials_.push_back(mat);
      it = index.emplace(key, batches_.size()).first;
      batches_.push_back(std::move(b));
    }
    Batch& b = batches_[it->second];
    b.mesh->Append(*mesh, m);
    b.bounds.Encapsulate(wb);
    ++b.sources;
  }
  for (Batch& b : batches_) b.mesh->Finish();
}

}  // namespace fr
