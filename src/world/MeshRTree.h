#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "world/RNode.h"
#include "world/SplitInfo.h"
#include "world/VertexRect.h"

namespace fr {

// A spatial index over the ground triangles on the x-z plane, so the height under the taxi costs
// a few triangle tests instead of a scan of the whole map. Built once from the mesh and never
// changed; a query outside every leaf finds nothing rather than guessing.
class MeshRTree {
 public:
  RNode* root = nullptr;
  float width = 0;   // extent of the indexed area along x
  float height = 0;  // extent along z
  // Name of the mesh the tree was built from, for log lines.
  std::string meshName = "mesh";
  // Bumped by every change of the tree's shape or leaves (a build, an insertion), so copies
  // made from it (FlatMeshRTree) know when they are stale.
  uint64_t revision = 0;

  // An empty tree whose root rectangle runs from the origin to (width, 0, height).
  void Build(float width, float height, int32_t childrenCapacity, int32_t nodeDataCapacity);
  // Indexes every triangle of a mesh (vertex array plus index triples). Triangles with a
  // bad index, a non-finite corner or no area are left out, with one log line naming the mesh.
  void FastBuildFromMesh(const std::vector<Vector3>& vertices,
                         const std::vector<int32_t>& triangles, int32_t childrenCapacity,
                         int32_t nodeDataCapacity, std::string_view name = "mesh");
  void FastBuild(float width, float height, std::vector<VertexRect> datas,
                 int32_t childrenCapacity, int32_t nodeDataCapacity);

  void Add(const Vector3& v0, const Vector3& v1, const Vector3& v2);
  void Add(const VertexRect& vertexRect);

  // Leaves whose rectangle holds pos (x and z), in depth-first child order.
  std::vector<RNode*> Search(const Vector3& pos);
  // The same into a caller's list (cleared first), so a per-step query need not allocate.
  void Search(const Vector3& pos, std::vector<RNode*>& result);
  int32_t GetFindStepCount() const { return findCount; }
  std::string ToString() const;

  // Containment on x and z, inclusive, with 0.0001 of slack on every edge.
  static bool Conatains(const Bounds& bounds, const Vector3& point) {
    return static_cast<bool>(static_cast<int>(AtMost(bounds.min.x, point.x)) &
                             static_cast<int>(AtMost(point.x, bounds.max.x)) &
                             static_cast<int>(AtMost(bounds.min.z, point.z)) &
                             static_cast<int>(AtMost(point.z, bounds.max.z)));
  }
  // True when at least one corner of the triangle is inside.
  static bool Conatains(const Bounds& bounds, const VertexRect& vertexRect);
  // Sorts by minX then minZ and cuts the list in two halves (the first one the smaller).
  static SplitInfo GetSplitInfo(std::vector<VertexRect>& allDatasInNode);

 private:
  // a <= b, or within the slack. Evaluated without branches: the search asks it for every
  // child of every node on the way down, and the answers are too mixed to predict.
  static bool AtMost(float a, float b) {
    return static_cast<bool>(static_cast<int>(a <= b) |
                             static_cast<int>(std::fabs(a - b) <= 0.0001f));
  }

  void _Search(RNode* node, const Vector3& probe, std::vector<RNode*>& result);
  RNode* GetLeafNodeOnAdd(RNode* node, const VertexRect& vertexRect);
  RNode* GetLeafNodeByGrowth(RNode* node, const VertexRect& vertexRect);
  void DirectSplit(RNode* node);
  void SplitAndAdd(RNode* node, const VertexRect& newData);
  bool NeedSplit(const RNode* node, const VertexRect* newData) const;
  bool _SplitAndAdd(RNode* node, const VertexRect* newData);
  RNode* AppendChild(RNode* node, std::vector<VertexRect> datas);
  static void RefreshBoundsUpward(RNode* node);
  RNode* NewNode(int32_t heap, int32_t index, RNode* parent);

  // Nodes live in chunks owned by the tree, in the order they are made, so the siblings a
  // search scans sit side by side in memory. Nodes dropped by a re-split stay until the next
  // build.
  static constexpr size_t kNodeChunk = 256;
  std::vector<std::unique_ptr<RNode[]>> nodePool;
  size_t nodePoolUsed = kNodeChunk;

  int32_t childrenCapacity = 4;
  int32_t nodeDataCapacity = 4;
  int32_t findCount = 0;
};

}  // namespace fr
