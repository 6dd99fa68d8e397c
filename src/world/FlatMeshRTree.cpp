#include "world/FlatMeshRTree.h"

namespace fr {

void FlatMeshRTree::Build(const MeshRTree& tree) {
  boxes_.clear();
  links_.clear();
  isLeaf_.clear();
  nodes_.clear();
  triBoxes_.clear();
  corners_.clear();
  findCount_ = 0;
  leafCount_ = 0;
  if (tree.root == nullptr) return;

  // Breadth first: a node's children are appended together when the node is laid out, so they
  // get consecutive slots; a leaf's triangles are appended when the leaf is laid out.
  nodes_.push_back(tree.root);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    RNode* n = nodes_[i];
    const Bounds& b = n->bounds;
    boxes_.push_back({b.min.x, b.min.z, -b.max.x, -b.max.z});
    Link link;
    if (n->IsLeaf()) {
      ++leafCount_;
      link.first = static_cast<uint32_t>(triBoxes_.size());
      link.count = static_cast<uint32_t>(n->GetDatas().size());
      for (const VertexRect& tri : n->GetDatas()) {
        // Widened here with the very sum the triangle test would compute on every query.
        constexpr float eps = 0.0001f;
        triBoxes_.push_back({tri.minX() - eps, tri.minZ() - eps, -(tri.maxX() + eps), -(tri.maxZ() + eps)});
        corners_.push_back(tri.vertexs);
      }
    } else {
      link.first = static_cast<uint32_t>(nodes_.size());
      link.count = static_cast<uint32_t>(n->children.size());
      nodes_.insert(nodes_.end(), n->children.begin(), n->children.end());
    }
    links_.push_back(link);
    isLeaf_.push_back(n->IsLeaf() ? 1 : 0);
  }
  stack_.reserve(boxes_.size());  // a query pushes a node at most once
}

}  // namespace fr
