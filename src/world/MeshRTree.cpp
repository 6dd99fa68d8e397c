/*
 * Builds a tree of rectangles on x and z over ground triangles and finds the leaves that hold a
 * point. A bulk build filters the triangles, gives the rest to the root and splits downward, while
 * Add puts a triangle into one existing leaf and splits where that leaf is full. Both rely on
 * _SplitAndAdd, which halves sorted lists. Nodes come from a pool that Build empties, which
 * invalidates every node pointer handed out earlier; before the first build a search finds nothing
 * and Add refuses.
 */
#include "world/MeshRTree.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace fr {

namespace {
float RectArea(float minX, float maxX, float minZ, float maxZ) {
  return std::max(0.0f, maxX - minX) * std::max(0.0f, maxZ - minZ);
}
}  // namespace

void MeshRTree::Build(float width_, float height_, int32_t childrenCapacity_,
                      int32_t nodeDataCapacity_) {
  // The floor of 4 also keeps splitting finite: a list over the limit has at least 5 triangles, so
  // both halves are non-empty and shorter. With a limit of 0 a single triangle would be split
  // forever.
  childrenCapacity = std::max(childrenCapacity_, 4);
  nodeDataCapacity = std::max(nodeDataCapacity_, 4);
  width = width_;
  height = height_;
  ++revision;
  nodePool.clear();
  // Marks the pool as full, so that the first NewNode allocates a chunk instead of calling back()
  // on the empty list.
  nodePoolUsed = kNodeChunk;
  root = NewNode(0, 0, nullptr);
  root->bounds = Bounds::FromMinMax({0, 0, 0}, {width, 0, height});
}

void MeshRTree::FastBuildFromMesh(const std::vector<Vector3>& vertices,
                                  const std::vector<int32_t>& triangles,
                                  int32_t childrenCapacity_, int32_t nodeDataCapacity_,
                                  std::string_view name) {
  meshName = std::string(name);

  Bounds meshBounds;
  bool anyVertex = false;
  for (const Vector3& v : vertices) {
    if (!v.IsFinite()) continue;
    if (!anyVertex) {
      meshBounds = Bounds::FromMinMax(v, v);
      anyVertex = true;
    } else {
      meshBounds.Encapsulate(v);
    }
  }

  // Broken triangles stay out of the tree: a bad index would read past the vertices, a
  // non-finite corner would break the order the split sorts by, and a triangle with no area
  // can never be hit anyway.
  std::vector<VertexRect> datas;
  datas.reserve(triangles.size() / 3);
  size_t badIndex = 0, nonFinite = 0, noArea = 0;
  const auto count = static_cast<int64_t>(vertices.size());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++badIndex;
      continue;
    }
    const Vector3& v0 = vertices[static_cast<size_t>(a)];
    const Vector3& v1 = vertices[static_cast<size_t>(b)];
    const Vector3& v2 = vertices[static_cast<size_t>(c)];
    if (!v0.IsFinite() || !v1.IsFinite() || !v2.IsFinite()) {
      ++nonFinite;
      continue;
    }
    if (Vector3::Cross(v1 - v0, v2 - v0).sqrMagnitude() == 0.0f) {
      ++noArea;
      continue;
    }
    VertexRect rect;
    rect.AddVertexs(v0, v1, v2);
    datas.push_back(rect);
  }
  const size_t skipped = badIndex + nonFinite + noArea;
  if (skipped > 0) {
    Log::Warning("Ground mesh \"" + meshName + "\": left out " + std::to_string(skipped) +
                 " of " + std::to_string(triangles.size() / 3) + " triangles (bad index " +
                 std::to_string(badIndex) + ", non-finite corner " + std::to_string(nonFinite) +
                 ", no area " + std::to_string(noArea) + ")");
  }

  const Vector3 size = meshBounds.size();
  FastBuild(size.x, size.z, std::move(datas), childrenCapacity_, nodeDataCapacity_);
  // Build places the root rectangle at the origin, so a mesh from x -10 to 30 (width 40) would get
  // 0 to 40, and a root too small to split would miss a point at -5. The real bounds go in last
  // because Build sets its own.
  root->bounds = meshBounds;
  ++revision;
}

void MeshRTree::FastBuild(float width_, float height_, std::vector<VertexRect> datas,
                          int32_t childrenCapacity_, int32_t nodeDataCapacity_) {
  const size_t before = datas.size();
  std::erase_if(datas, [](const VertexRect& d) { return !d.IsFinite(); });
  if (datas.size() != before) {
    Log::Warning("Ground mesh \"" + meshName + "\": left out " +
                 std::to_string(before - datas.size()) + " triangles with non-finite corners");
  }
  Build(width_, height_, childrenCapacity_, nodeDataCapacity_);
  root->SetDatas(std::move(datas));
  DirectSplit(root);
  // Build's own bump came before the triangles were in place, so the finished tree needs another.
  ++revision;
}

void MeshRTree::Add(const Vector3& v0, const Vector3& v1, const Vector3& v2) {
  VertexRect rect;
  rect.AddVertexs(v0, v1, v2);
  Add(rect);
}

// The triangle goes into a single leaf, normally the first in child order that holds one of its
// corners. The revision moves even when the triangle is then refused.
void MeshRTree::Add(const VertexRect& vertexRect) {
  findCount = 0;
  ++revision;
  RNode* leaf = nullptr;
  if (root && vertexRect.IsFinite()) {
    leaf = GetLeafNodeOnAdd(root, vertexRect);
    // Inside the indexed area but between the children's rectangles: grow the child that
    // needs it least instead of losing the triangle.
    if (leaf == nullptr && !root->IsLeaf() && Conatains(root->bounds, vertexRect)) {
      leaf = GetLeafNodeByGrowth(root, vertexRect);
    }
  }
  if (leaf == nullptr) {
    Log::Warning("警告:超出添加范围 (" + vertexRect.ToString() + ")");
    return;
  }
  if (static_cast<int32_t>(leaf->GetDatas().size()) < nodeDataCapacity) {
    leaf->AddData(vertexRect);
    // The leaf may now reach beyond its old rectangle; without this a search would turn away
    // points over the new part.
    RefreshBoundsUpward(leaf);
  } else {
    SplitAndAdd(leaf, vertexRect);
  }
}

std::vector<RNode*> MeshRTree::Search(const Vector3& pos) {
  std::vector<RNode*> result;
  result.reserve(8);  // a position is rarely in more leaves
  Search(pos, result);
  return result;
}

void MeshRTree::Search(const Vector3& pos, std::vector<RNode*>& result) {
  findCount = 0;
  result.clear();
  if (!root) return;
  const Vector3 probe{pos.x, root->bounds.center().y, pos.z};
  _Search(root, probe, result);
}

// A child that is hit is counted by its own call and a miss in the loop, so each child of an
// entered node counts once: a root with four leaves, one of them hit, gives 1 + 4 = 5.
void MeshRTree::_Search(RNode* node, const Vector3& probe, std::vector<RNode*>& result) {
  ++findCount;
  if (!Conatains(node->bounds, probe)) return;
  if (node->IsLeaf()) {
    result.push_back(node);
    return;
  }
  // The children are visited here rather than by a call each: most of them miss.
  for (RNode* child : node->children) {
    if (!Conatains(child->bounds, probe)) {
      ++findCount;
      continue;
    }
    _Search(child, probe, result);
  }
}

std::string MeshRTree::ToString() const {
  return "MeshRectTree={" + (root ? root->ToString() : std::string()) + "}";
}

// A triangle that covers the rectangle without a corner in it does not count: for 0 to 10 on both
// axes, corners (-20, -20), (40, -20) and (10, 40) give false.
bool MeshRTree::Conatains(const Bounds& bounds, const VertexRect& vertexRect) {
  for (const Vector3& v : vertexRect.vertexs) {
    if (Conatains(bounds, v)) return true;
  }
  return false;
}

// The caller's list is left sorted. Corners must be finite, since a NaN would break the strict
// ordering std::sort requires; FastBuild and Add drop such triangles beforehand.
SplitInfo MeshRTree::GetSplitInfo(std::vector<VertexRect>& allDatasInNode) {
  std::sort(allDatasInNode.begin(), allDatasInNode.end(),
            [](const VertexRect& a, const VertexRect& b) {
              if (a.minX() != b.minX()) return a.minX() < b.minX();
              return a.minZ() < b.minZ();
            });
  const size_t half = allDatasInNode.size() / 2;
  SplitInfo info;
  info.group1.assign(allDatasInNode.begin(), allDatasInNode.begin() + static_cast<long>(half));
  info.group2.assign(allDatasInNode.begin() + static_cast<long>(half), allDatasInNode.end());
  return info;
}

RNode* MeshRTree::GetLeafNodeOnAdd(RNode* node, const VertexRect& vertexRect) {
  ++findCount;
  if (node->IsLeaf()) return Conatains(node->bounds, vertexRect) ? node : nullptr;
  for (RNode* child : node->children) {
    if (!Conatains(child->bounds, vertexRect)) continue;
    RNode* found = GetLeafNodeOnAdd(child, vertexRect);
    ++findCount;
    if (found != nullptr) return found;
  }
  return nullptr;
}

// Descends into the child whose rectangle gains the least area, the smaller one on a tie. For a
// triangle spanning x 5 to 6 and z 1 to 2, a child of 0 to 4 on both axes grows from 16 to 24, and
// one of x 8 to 10, z 0 to 4 from 8 to 20, so the first wins with 8 against 12. Nothing is resized
// here; that is left to the caller.
RNode* MeshRTree::GetLeafNodeByGrowth(RNode* node, const VertexRect& vertexRect) {
  while (!node->IsLeaf()) {
    RNode* best = nullptr;
    float bestGrowth = 0, bestArea = 0;
    for (RNode* child : node->children) {
      const Bounds& b = child->bounds;
      const bool empty = b.min.x > b.max.x || b.min.z > b.max.z;
      const float area = empty ? 0.0f : RectArea(b.min.x, b.max.x, b.min.z, b.max.z);
      const VertexRect& r = vertexRect;
      const float grown =
          empty ? RectArea(r.minX(), r.maxX(), r.minZ(), r.maxZ())
                : RectArea(std::min(b.min.x, r.minX()), std::max(b.max.x, r.maxX()),
                           std::min(b.min.z, r.minZ()), std::max(b.max.z, r.maxZ()));
      const float growth = grown - area;
      if (best == nullptr || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
        best = child;
        bestGrowth = growth;
        bestArea = area;
      }
    }
    ++findCount;
    node = best;
  }
  return node;
}

void MeshRTree::DirectSplit(RNode* node) {
  _SplitAndAdd(node, nullptr);
  // Fewer children than the limit means that _SplitAndAdd stopped because no child was over
  // capacity, or that the node was too small to split, so nothing is left to do.
  if (static_cast<int32_t>(node->children.size()) < childrenCapacity) return;
  for (RNode* child : node->children) {
    if (child->IsLeaf() && static_cast<int32_t>(child->GetDatas().size()) > nodeDataCapacity) {
      DirectSplit(child);
    }
  }
}

void MeshRTree::SplitAndAdd(RNode* node, const VertexRect& newData) {
  if (!NeedSplit(node, &newData)) {
    node->AddData(newData);
    RefreshBoundsUpward(node);
    return;
  }
  RNode* target = node;
  // A parent with room for more children is rebuilt from all the triangles below it, which avoids
  // a new level; otherwise the full leaf itself becomes an inner node.
  if (node != root && node->parent != nullptr &&
      static_cast<int32_t>(node->parent->children.size()) < childrenCapacity) {
    target = node->parent;
  }
  _SplitAndAdd(target, &newData);
  RefreshBoundsUpward(target);
}

bool MeshRTree::NeedSplit(const RNode* node, const VertexRect* /*newData*/) const {
  // A full leaf splits; anything smaller just takes the triangle.
  return static_cast<int32_t>(node->GetDatas().size()) >= nodeDataCapacity;
}

RNode* MeshRTree::NewNode(int32_t heap, int32_t index, RNode* parent) {
  if (nodePoolUsed == kNodeChunk) {
    nodePool.push_back(std::make_unique<RNode[]>(kNodeChunk));
    nodePoolUsed = 0;
  }
  RNode* node = &nodePool.back()[nodePoolUsed++];
  node->heap = heap;
  node->index = index;
  node->parent = parent;
  return node;
}

RNode* MeshRTree::AppendChild(RNode* node, std::vector<VertexRect> datas) {
  RNode* child = NewNode(node->heap + 1, static_cast<int32_t>(node->children.size()), node);
  child->SetDatas(std::move(datas));
  child->GetDataBounds();
  node->children.push_back(child);
  return child;
}

// Returns false when the node is a leaf with room, which is not split. A leaf at exactly the
// capacity is split: with a capacity of 4, four triangles become 2 and 2.
bool MeshRTree::_SplitAndAdd(RNode* node, const VertexRect* newData) {
  std::vector<VertexRect> work;
  if (node->IsLeaf()) {
    if (static_cast<int32_t>(node->GetDatas().size()) < nodeDataCapacity) {
      if (newData != nullptr) node->AddData(*newData);
      return false;
    }
    if (newData != nullptr) node->AddData(*newData);
    node->GetDataBounds();
    work = node->GetDatas();
    node->EmptyData();
  } else {
    // Everything below the node, not just the children's own lists: a child that is an inner
    // node would otherwise lose its subtree when the children are dropped. The new triangle
    // joins once (handing it to every child whose rectangle holds a corner would only copy it).
    work = node->GetAllDatas();
    if (newData != nullptr) work.push_back(*newData);
    node->GetDataBounds();
    node->EmptyData();
    node->EmptyChildren();
  }

  SplitInfo split = GetSplitInfo(work);
  AppendChild(node, std::move(split.group1));
  AppendChild(node, std::move(split.group2));

  // Halves the fullest child until none is over capacity; the first half stays in its slot and the
  // second goes to the end. With both limits at 4, ten triangles give children of 5 and 5, then 2,
  // 5, 3, then 2, 2, 3, 3. Child order, and so search order, need not follow the sort.
  while (true) {
    RNode* fullest = nullptr;
    for (RNode* child : node->children) {
      const auto n = static_cast<int32_t>(child->GetDatas().size());
      if (n > nodeDataCapacity &&
          (fullest == nullptr || n > static_cast<int32_t>(fullest->GetDatas().size()))) {
        fullest = child;
      }
    }
    if (fullest == nullptr) return true;
    // With no slot left, the fullest child is split one level down instead. During a bulk build
    // DirectSplit then takes the other child leaves that are still too full.
    if (static_cast<int32_t>(node->children.size()) >= childrenCapacity) {
      _SplitAndAdd(fullest, nullptr);
      return true;
    }
    std::vector<VertexRect> datas = fullest->GetDatas();
    split = GetSplitInfo(datas);
    fullest->SetDatas(std::move(split.group1));
    fullest->GetDataBounds();
    AppendChild(node, std::move(split.group2));
  }
}

// Works from the given node upward, so that a parent is refreshed after the child that changed.
// The root has no parent and is not touched by this loop.
void MeshRTree::RefreshBoundsUpward(RNode* node) {
  for (RNode* n = node; n != nullptr && n->parent != nullptr && n->parent != n; n = n->parent) {
    n->GetDataBounds();
  }
}

}  // namespace fr
