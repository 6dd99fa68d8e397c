#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Aabb.h"

namespace fr {

class Material;
class Mesh;
class MeshRenderer;

// Merges the static renderers (objects that never move) sharing a material into one world-space
// mesh per map cell, so a city of hundreds of pieces draws in a few calls while the cells still
// cull against the view. Rebuilt when a static renderer comes or goes, moves, or changes mesh
// or material.
class StaticBatcher {
 public:
  struct Batch {
    std::shared_ptr<Mesh> mesh;
    const Material* material = nullptr;
    Aabb bounds;
    int sources = 0;
  };

  static constexpr float kCellSize = 128.0f;

  // Brings the batches up to date with the given static renderers; returns true on a rebuild.
  bool Update(const std::vector<MeshRenderer*>& statics);
  const std::vector<Batch>& batches() const { return batches_; }
  void Reset();

 private:
  struct Snapshot {
    const MeshRenderer* renderer;
    uint64_t transformVersion;
    const Mesh* mesh;
    uint64_t meshRevision;
    const Material* material;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take(const MeshRenderer* r);
  void Rebuild(const std::vector<MeshRenderer*>& statics);

  std::vector<Snapshot> snapshot_;
  std::vector<Batch> batches_;
  std::vector<std::shared_ptr<Material>> keepMaterials_;
};

}  // namespace fr
