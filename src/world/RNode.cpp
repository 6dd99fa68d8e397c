/*
 * Keeps one tree node's triangles and the cached rectangle around everything below it. Changing
 * the triangles marks the node and its ancestors dirty, and nothing is measured at that point.
 * GetDataBounds does the work on demand: it goes down through the dirty children, merges their
 * rectangles on the way back and clears the flags as it goes.
 */
#include "world/RNode.h"

#include <algorithm>
#include <limits>

namespace fr {

void RNode::MarkUpward() {
  // Climbs to the root even past nodes that are already dirty, because MarkChildrenBoundsDirty can
  // flag a node whose ancestors are still clean.
  for (RNode* n = this; n != nullptr; n = n->parent) {
    n->_childrenBoundsDirty = true;
    // A node that is its own parent also counts as a root; without this the loop would not end.
    if (n->parent == n) break;
  }
}

void RNode::childrenBoundsDirty(bool dirty) {
  if (dirty) {
    MarkUpward();
  } else {
    _childrenBoundsDirty = false;
  }
}

void RNode::EmptyData() {
  MarkUpward();
  datas = std::vector<VertexRect>();
}

void RNode::EmptyChildren() { children = std::vector<RNode*>(); }

void RNode::AddData(const VertexRect& data) {
  MarkUpward();
  datas.push_back(data);
}

void RNode::SetDatas(std::vector<VertexRect> newDatas) {
  MarkUpward();
  datas = std::move(newDatas);
}

void RNode::CollectAllDatas(std::vector<VertexRect>& out) const {
  out.insert(out.end(), datas.begin(), datas.end());
  for (const auto& child : children) child->CollectAllDatas(out);
}

std::vector<VertexRect> RNode::GetAllDatas() const {
  std::vector<VertexRect> out;
  CollectAllDatas(out);
  return out;
}

const Bounds& RNode::GetDataBounds() {
  if (!_childrenBoundsDirty) return _childrenBounds;
  _childrenBoundsDirty = false;
  constexpr float big = std::numeric_limits<float>::max();
  float minX = big, minZ = big, maxX = -big, maxZ = -big;
  if (IsLeaf()) {
    for (const VertexRect& d : datas) {
      for (const Vector3& v : d.vertexs) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
      }
    }
  } else {
    // Triangles held by a node that has children are not measured here. Clean children answer from
    // their cache, so only changed branches cost anything.
    for (const auto& child : children) {
      const Bounds& b = child->GetDataBounds();
      minX = std::min(minX, b.min.x);
      maxX = std::max(maxX, b.max.x);
      minZ = std::min(minZ, b.min.z);
      maxZ = std::max(maxZ, b.max.z);
    }
  }
  // An empty leaf keeps the inverted box, which holds no point.
  _childrenBounds = Bounds::FromMinMax({minX, 0.0f, minZ}, {maxX, 0.0f, maxZ});
  if (parent != nullptr && parent != this) bounds = _childrenBounds;
  return _childrenBounds;
}

std::string RNode::ToString() const {
  std::string s;
  for (int i = 0; i < heap; ++i) s += "    ";
  s += "RN:{";
  s += "h=" + std::to_string(heap) + ",i=" + std::to_string(index) + ",ds=[L:" +
       std::to_string(datas.size()) + "> " + "],";
  s += "ch=[L:" + std::to_string(children.size()) + ">";
  for (const auto& child : children) s += "\n" + child->ToString() + ",";
  s += "]";
  s += "}";
  return s;
}

}  // namespace fr
