#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "world/VertexRect.h"

namespace fr {

// A node of the ground-height tree: a rectangle on the x-z plane holding either triangles
// (a leaf) or child nodes.
class RNode {
 public:
  int32_t heap = 0;   // depth: the root is 0
  int32_t index = 0;  // how many children the parent had when this node was made
  RNode* parent = nullptr;
  Bounds bounds;  // the rectangle every containment test uses
  // Child nodes; the tree that made them owns them.
  std::vector<RNode*> children;

  RNode() = default;
  RNode(int32_t heap_, int32_t index_, RNode* parent_)
      : heap(heap_), index(index_), parent(parent_) {}
  RNode(const RNode&) = delete;
  RNode& operator=(const RNode&) = delete;

  // Own flag only; the setter below marks the ancestors too.
  void MarkChildrenBoundsDirty() { _childrenBoundsDirty = true; }
  bool childrenBoundsDirty() const { return _childrenBoundsDirty; }
  void childrenBoundsDirty(bool dirty);

  void EmptyData();
  void EmptyChildren();
  void AddData(const VertexRect& data);
  void SetDatas(std::vector<VertexRect> datas);
  const std::vector<VertexRect>& GetDatas() const { return datas; }
  bool IsLeaf() const { return children.empty(); }
  // This node's triangles, then every child's, depth first.
  std::vector<VertexRect> GetAllDatas() const;
  // Rectangle of everything below the node (y = 0), cached until something below changes.
  // Also copied into `bounds`, except on the root, whose rectangle is set by the tree.
  const Bounds& GetDataBounds();
  std::string ToString() const;

 private:
  void MarkUpward();
  void CollectAllDatas(std::vector<VertexRect>& out) const;

  std::vector<VertexRect> datas;
  bool _childrenBoundsDirty = true;
  Bounds _childrenBounds;
};

}  // namespace fr
