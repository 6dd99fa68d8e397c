#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "world/FlatMeshRTree.h"
#include "world/MeshRTree.h"

namespace fr {

// The ground height under any point of the map, from the drivable ground mesh of "Terrain":
// the taxi is placed on it at the start and its driving force follows the slope.
// The mesh is indexed once (MeshRTree) so each query tests only a few triangles.
//
// Positions are mesh positions, which are world positions because the ground object stays at
// the origin unrotated and unscaled. On a scene object it indexes its mesh when it wakes, from
// the mesh resource `meshPath` (shared with the drawing) or else the object's mesh collider,
// unless code called Init first.
class SampleMeshHeight : public Behaviour {
 public:
  std::string meshPath;
  static void Reflect(Reflector<SampleMeshHeight>& r);
  void Awake() override;

  std::vector<RNode*> lastSearchAroundData;  // leaves found by the last query, if any
  int32_t searchPointCostStep = 0;           // nodes visited by the last query
  float searchPointCostTime = 0;             // ms of the last query, when measureCostTime
  float buildTreeTime = 0;                   // ms of the build, when measureCostTime
  bool measureCostTime = false;

  // Indexes the ground mesh: vertex array and index triples, capacities 15 and 15.
  void Init(const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles,
            std::string_view objectName = "Terrain");
  // Highest ground surface at localPos's x and z, whatever its y; 0 where there is none.
  float SampleHeight(const Vector3& localPos);
  MeshRTree* tree() const { return _tree.get(); }

 private:
  using StopwatchClock = std::chrono::steady_clock;
  float ElapsedMs() const;

  std::unique_ptr<MeshRTree> _tree;
  // The tree laid out for queries; rebuilt when the tree's revision moves on.
  FlatMeshRTree _flat;
  uint64_t _flatRevision = 0;
  Vector3 measuringStartPoint;
  Vector3 measuringEndPoint;
  float t = 0, u = 0, v = 0;
  StopwatchClock::time_point sw = StopwatchClock::now();
};

}  // namespace fr
