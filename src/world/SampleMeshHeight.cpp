#include "world/SampleMeshHeight.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshGeometry.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "world/Utils.h"

namespace fr {

float SampleMeshHeight::ElapsedMs() const {
  return std::chrono::duration<float, std::milli>(StopwatchClock::now() - sw).count();
}

void SampleMeshHeight::Reflect(Reflector<SampleMeshHeight>& r) {
  r.Field("meshPath", &SampleMeshHeight::meshPath).Field("measureCostTime", &SampleMeshHeight::measureCostTime);
}

FR_REGISTER(SampleMeshHeight, Behaviour);

void SampleMeshHeight::Awake() {
  if (_tree) return;
  if (meshPath.empty()) {
    // No mesh file named: the ground is the object's own mesh collider.
    if (const MeshCollider* mesh = GetComponent<MeshCollider>()) {
      Init(mesh->vertices(), mesh->triangles(), name());
    } else {
      Log::Warning("SampleMeshHeight on \"" + name() + "\": no mesh file and no mesh collider; every height reads 0");
    }
    return;
  }
  // The same mesh the ground draws with (and collides with): the resource cache hands every
  // user the one copy, so the ground file is read once per scene.
  const auto mesh = MeshGeometry::Load(meshPath);
  if (!mesh) {
    Log::Error("SampleMeshHeight on " + name() + ": no ground mesh " + meshPath);
    return;
  }
  if (mesh->positions().empty() || mesh->indices().size() < 3) {
    // Every height would read 0, which looks like flat ground at sea level rather than a fault.
    Log::Error("SampleMeshHeight on " + name() + ": the ground mesh " + meshPath + " has no " +
               (mesh->positions().empty() ? "positions" : "triangles") + "; refused");
    return;
  }
  const std::vector<int32_t> triangles(mesh->indices().begin(), mesh->indices().end());
  Init(mesh->positions(), triangles, name());
}

void SampleMeshHeight::Init(const std::vector<Vector3>& vertices,
                            const std::vector<int32_t>& triangles, std::string_view objectName) {
  _tree = std::make_unique<MeshRTree>();
  if (measureCostTime) sw = StopwatchClock::now();
  _tree->FastBuildFromMesh(vertices, triangles, 15, 15, objectName);
  _flat.Build(*_tree);
  _flatRevision = _tree->revision;
  if (measureCostTime) buildTreeTime = ElapsedMs();
  lastSearchAroundData.clear();
  // Room for every leaf: however many overlapping leaves hold a position, a query never
  // grows the list.
  lastSearchAroundData.reserve(_flat.leafCount());
}

float SampleMeshHeight::SampleHeight(const Vector3& localPos) {
  if (!_tree) return 0.0f;
  const Vector3 start{localPos.x, localPos.y - 1000.0f, localPos.z};
  measuringStartPoint = start;
  if (measureCostTime) sw = StopwatchClock::now();

  if (_flatRevision != _tree->revision) {
    _flat.Build(*_tree);
    _flatRevision = _tree->revision;
    lastSearchAroundData.reserve(_flat.leafCount());
  }

  // The leaves land in the kept list, whose capacity stays: no allocation once warmed up.
  lastSearchAroundData.clear();
  bool found = false;
  float best = 0.0f;
  const Vector3 dir = Vector3::up();
  _flat.ForEachLeaf(start, [&](RNode* leaf, uint32_t first, uint32_t count) {
    lastSearchAroundData.push_back(leaf);
    // A vertical line can only hit a triangle whose rectangle holds the position; the
    // rectangle test (with the tree's slack) is far cheaper than the triangle test.
    _flat.ForEachHeldTriangle(first, count, start.x, start.z, [&](uint32_t i) {
      t = u = v = 0.0f;
      const auto& c = _flat.Corners(i);
      if (!Utils::IntersectTriangle(start, dir, c[0], c[1], c[2], t, u, v)) return;
      const float y = ((1.0f - u - v) * c[0] + u * c[1] + v * c[2]).y;
      if (!std::isfinite(y)) return;
      if (!found || y > best) {
        best = y;
        found = true;
      }
    });
  });
  if (lastSearchAroundData.empty()) return 0.0f;
  searchPointCostStep = _flat.findCount();
  measuringEndPoint = {start.x, start.y + 2000.0f, start.z};
  if (measureCostTime) searchPointCostTime = ElapsedMs();
  return found ? best : 0.0f;
}

}  // namespace fr
