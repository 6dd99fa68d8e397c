#include "world/SampleMeshHeight.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "world/Utils.h"

namespace fr {

float SampleMeshHeight::ElapsedMs() const {
  return std::chrono::duration<float, std::milli>(StopwatchClock::now() - sw).count();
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
  std::string path = meshPath;
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
  auto doc = Resources::LoadJson(path);
  if (!doc) {
    Log::Error("SampleMeshHeight on " + name() + ": no ground mesh " + meshPath);
    return;
  }
  std::vector<Vector3> vertices;
  std::vector<int32_t> triangles;
  const auto& pos = doc->value("positions", nlohmann::json::array());
  const auto& idx = doc->value("indices", nlohmann::json::array());
  if (!pos.is_array() || !idx.is_array() || pos.size() % 3 != 0) {
    Log::Error("SampleMeshHeight on " + name() + ": " + meshPath + " needs flat \"positions\" and \"indices\"");
    return;
  }
  if (pos.empty() || idx.size() < 3) {
    // Every height would read 0, which looks like flat ground at sea level rather than a fault.
    const auto file = Resources::Locate(path, ".json");
    Log::Error("SampleMeshHeight on " + name() + ": the ground mesh " + file.value_or(meshPath) + " has no " +
               (pos.empty() ? "positions" : "triangles") + "; refused");
    return;
  }
  vertices.reserve(pos.size() / 3);
  for (size_t i = 0; i + 2 < pos.size(); i += 3) {
    if (!pos[i].is_number() || !pos[i + 1].is_number() || !pos[i + 2].is_number()) {
      Log::Error("SampleMeshHeight on " + name() + ": " + meshPath + " holds a position that is not a number");
      return;
    }
    vertices.push_back({pos[i].get<float>(), pos[i + 1].get<float>(), pos[i + 2].get<float>()});
  }
  triangles.reserve(idx.size());
  for (const auto& v : idx) triangles.push_back(v.is_number_integer() ? v.get<int32_t>() : -1);
  Init(vertices, triangles, name());
}

void SampleMeshHeight::Init(const std::vector<Vector3>& vertices,
                            const std::vector<int32_t>& triangles, std::string_view objectName) {
  _tree = std::make_unique<MeshRTree>();
  if (measureCostTime) sw = StopwatchClock::now();
  _tree->FastBuildFromMesh(vertices, triangles, 15, 15, objectName);
  if (measureCostTime) buildTreeTime = ElapsedMs();
  lastSearchAroundData.clear();
}

float SampleMeshHeight::SampleHeight(const Vector3& localPos) {
  if (!_tree) return 0.0f;
  const Vector3 start{localPos.x, localPos.y - 1000.0f, localPos.z};
  measuringStartPoint = start;
  if (measureCostTime) sw = StopwatchClock::now();

  // The leaves land in the kept list, whose capacity stays: no allocation once warmed up.
  _tree->Search(start, lastSearchAroundData);
  if (lastSearchAroundData.empty()) return 0.0f;
  searchPointCostStep = _tree->GetFindStepCount();
  measuringEndPoint = {start.x, start.y + 2000.0f, start.z};
  const Vector3 dir = Vector3::up();

  bool found = false;
  float best = 0.0f;
  for (const RNode* leaf : lastSearchAroundData) {
    for (const VertexRect& tri : leaf->GetDatas()) {
      // A vertical line can only hit a triangle whose rectangle holds the position; the
      // rectangle test (with the tree's slack) is far cheaper than the triangle test.
      if (!tri.HoldsOnGround(start)) continue;
      t = u = v = 0.0f;
      const auto& c = tri.vertexs;
      if (!Utils::IntersectTriangle(start, dir, c[0], c[1], c[2], t, u, v)) continue;
      const float y = ((1.0f - u - v) * c[0] + u * c[1] + v * c[2]).y;
      if (!std::isfinite(y)) continue;
      if (!found || y > best) {
        best = y;
        found = true;
      }
    }
  }
  if (measureCostTime) searchPointCostTime = ElapsedMs();
  return found ? best : 0.0f;
}

}  // namespace fr
