#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/math/Vector3.h"
#include "world/MeshRTree.h"

namespace fr {

// A read-only copy of a built MeshRTree laid out for the height query: the nodes in
// breadth-first order, so that the children of a node sit next to each other, each node's
// rectangle in one 16-byte box, and every leaf's triangles in one run of 16-byte boxes with
// their corners beside them. The tree's shape and leaves are the MeshRTree's own, so a query
// visits the same leaves in the same order and finds the same triangles; only the memory walk
// is shorter (no pointer chasing, no per-node vectors, boxes packed four floats apiece).
class FlatMeshRTree {
 public:
  // A rectangle on x and z in 16 bytes, kept as (min x, min z, -max x, -max z) so that one
  // four-wide subtraction or comparison against (x, z, -x, -z) tests all four edges at once.
  // Negation is exact, so the edges come back bit for bit.
  struct alignas(16) Box {
    float minX, minZ, negMaxX, negMaxZ;
  };
  static_assert(sizeof(Box) == 16);

  // Copies the tree's current shape; an empty or missing tree gives an index that finds nothing.
  void Build(const MeshRTree& tree);

  // Calls leaf(RNode*, firstTriangle, triangleCount) for every leaf whose rectangle holds
  // pos on x and z (with the tree's slack), in the tree's depth-first child order.
  template <class Leaf>
  void ForEachLeaf(const Vector3& pos, Leaf&& leaf);

  // Calls tri(i) for every triangle i in [first, first + count) whose widened box holds x and
  // z (HoldsWidened), in order. Most boxes miss, so they are tested four at a time with one
  // branch per four.
  template <class Tri>
  void ForEachHeldTriangle(uint32_t first, uint32_t count, float x, float z, Tri&& tri) const;

  // Triangle i's box, already widened by the slack of the triangle test, and its corners.
  const Box& TriangleBox(uint32_t i) const { return triBoxes_[i]; }
  const std::array<Vector3, 3>& Corners(uint32_t i) const { return corners_[i]; }
  // Nodes visited by the last query, counted as the tree's own search counts them.
  int32_t findCount() const { return findCount_; }
  size_t nodeCount() const { return boxes_.size(); }
  size_t leafCount() const { return leafCount_; }

  // The node test of MeshRTree::Conatains: each edge passes when the point is inside or within
  // 0.0001 of it. (a <= b or |a - b| <= 0.0001) is exactly b - a >= -0.0001 in floats, which is
  // what is evaluated here, four edges at a time.
  static bool Holds(const Box& b, float x, float z) {
#if defined(__SSE2__)
    const __m128 d = _mm_sub_ps(_mm_set_ps(-z, -x, z, x), _mm_load_ps(&b.minX));
    return _mm_movemask_ps(_mm_cmpge_ps(d, _mm_set1_ps(-0.0001f))) == 0xF;
#else
    return static_cast<bool>(static_cast<int>(x - b.minX >= -0.0001f) & static_cast<int>(z - b.minZ >= -0.0001f) &
                             static_cast<int>(-x - b.negMaxX >= -0.0001f) & static_cast<int>(-z - b.negMaxZ >= -0.0001f));
#endif
  }
  // The triangle test of VertexRect::HoldsOnGround, on a box stored already widened.
  static bool HoldsWidened(const Box& b, float x, float z) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_cmpge_ps(_mm_set_ps(-z, -x, z, x), _mm_load_ps(&b.minX))) == 0xF;
#else
    return static_cast<bool>(static_cast<int>(x >= b.minX) & static_cast<int>(z >= b.minZ) &
                             static_cast<int>(-x >= b.negMaxX) & static_cast<int>(-z >= b.negMaxZ));
#endif
  }

 private:

  // Per node: children (inner) or triangles (leaf) as a range; the leaf flag in `leaf`.
  struct Link {
    uint32_t first = 0;
    uint32_t count = 0;
  };

  std::vector<Box> boxes_;        // node rectangles, breadth first, the root at 0
  std::vector<Link> links_;       // parallel to boxes_
  std::vector<uint8_t> isLeaf_;   // parallel to boxes_
  std::vector<RNode*> nodes_;     // parallel to boxes_: the tree's own node
  std::vector<Box> triBoxes_;     // every leaf's triangles, leaf after leaf
  std::vector<std::array<Vector3, 3>> corners_;  // parallel to triBoxes_
  std::vector<uint32_t> stack_;   // kept between queries: no allocation once warm
  int32_t findCount_ = 0;
  size_t leafCount_ = 0;
};

template <class Tri>
void FlatMeshRTree::ForEachHeldTriangle(uint32_t first, uint32_t count, float x, float z, Tri&& tri) const {
  const uint32_t end = first + count;
  uint32_t i = first;
#if defined(__SSE2__)
  const __m128 q = _mm_set_ps(-z, -x, z, x);
  const Box* boxes = triBoxes_.data();
  for (; i + 4 <= end; i += 4) {
    const int m0 = _mm_movemask_ps(_mm_cmpge_ps(q, _mm_load_ps(&boxes[i].minX)));
    const int m1 = _mm_movemask_ps(_mm_cmpge_ps(q, _mm_load_ps(&boxes[i + 1].minX)));
    const int m2 = _mm_movemask_ps(_mm_cmpge_ps(q, _mm_load_ps(&boxes[i + 2].minX)));
    const int m3 = _mm_movemask_ps(_mm_cmpge_ps(q, _mm_load_ps(&boxes[i + 3].minX)));
    const int held = static_cast<int>(m0 == 0xF) | (static_cast<int>(m1 == 0xF) << 1) |
                     (static_cast<int>(m2 == 0xF) << 2) | (static_cast<int>(m3 == 0xF) << 3);
    if (held == 0) continue;
    for (uint32_t k = 0; k < 4; ++k)
      if (held & (1 << k)) tri(i + k);
  }
#endif
  for (; i < end; ++i)
    if (HoldsWidened(triBoxes_[i], x, z)) tri(i);
}

template <class Leaf>
void FlatMeshRTree::ForEachLeaf(const Vector3& pos, Leaf&& leaf) {
  findCount_ = 0;
  if (boxes_.empty()) return;
  const float x = pos.x, z = pos.z;
  // The root is tested as the tree tests it; the children are tested before they are entered
  // (one visit each either way), and pushed in reverse so they come off in child order.
  ++findCount_;
  if (!Holds(boxes_[0], x, z)) return;
  stack_.clear();
  stack_.push_back(0);
  while (!stack_.empty()) {
    const uint32_t n = stack_.back();
    stack_.pop_back();
    const Link& l = links_[n];
    if (isLeaf_[n]) {
      leaf(nodes_[n], l.first, l.count);
      continue;
    }
    findCount_ += static_cast<int32_t>(l.count);  // one visit per child, hit or miss
    for (uint32_t c = l.first + l.count; c-- > l.first;) {
      if (Holds(boxes_[c], x, z)) stack_.push_back(c);
    }
  }
}

}  // namespace fr
