/*
 * Pins down how MeshRTree is built, searched, added to and printed, with meshes simple enough to
 * work out by hand. In a Strip triangle i starts at x = i, so leaf sizes and smallest x values
 * tell which triangles went where. FastBuildFromMesh takes a whole mesh, FastBuild takes ready
 * triangles, and Build followed by Add takes them one at a time; Search and GetAllDatas then show
 * what the tree holds. RNode and VertexRect are also tested by themselves, above all how a change
 * in a leaf marks the cached bounds above it as stale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "world/MeshRTree.h"

using namespace fr;

namespace {

// n right triangles side by side along x, triangle i covering x in [i, i+1], z in [0, 1], at
// height y. Distinct minX values give the split a defined order.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int32_t> triangles;
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Corners are not shared: each triangle brings three new vertices, so its indices start at the
    // vertex count found before the insert.
    const auto base = static_cast<int32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
  }
};

Mesh Strip(int n, float y = 0) {
  Mesh m;
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i);
    // The triangle fills half of its unit square, but its rectangle is the whole square, so
    // neighbouring rectangles share the edge x = i + 1.
    m.AddTriangle({x, y, 0}, {x + 1, y, 0}, {x, y, 1});
  }
  return m;
}

// Counts what each child holds itself, not what lies below it, so the numbers are leaf sizes only
// where the children are leaves.
std::vector<size_t> ChildSizes(const RNode& n) {
  std::vector<size_t> sizes;
  for (const auto& c : n.children) sizes.push_back(c->GetDatas().size());
  return sizes;
}

// A node without triangles gives the largest float.
float FirstMinX(const RNode& n) {
  float m = std::numeric_limits<float>::max();
  for (const auto& d : n.GetDatas()) m = std::min(m, d.minX());
  return m;
}

}  // namespace

// The bulk build splits when the count reaches the capacity, not when it passes it: 14 of 15 stay
// in the root, while 15 go into 15 / 2 = 7 and the remaining 8.
TEST(MeshRTreeBuild, FewerThanCapacityStaysOneLeafAndExactlyCapacitySplitsSevenEight) {
  Mesh small = Strip(14);
  MeshRTree a;
  a.FastBuildFromMesh(small.vertices, small.triangles, 15, 15);
  EXPECT_TRUE(a.root->IsLeaf());
  EXPECT_EQ(a.root->GetDatas().size(), 14u);

  Mesh fifteen = Strip(15);
  MeshRTree b;
  b.FastBuildFromMesh(fifteen.vertices, fifteen.triangles, 15, 15);
  ASSERT_EQ(ChildSizes(*b.root), (std::vector<size_t>{7, 8}));
  EXPECT_TRUE(b.root->GetDatas().empty());
  const RNode& left = *b.root->children[0];
  const RNode& right = *b.root->children[1];
  // heap is the level, counted from 0 at the root, and index is the place among the parent's
  // children.
  EXPECT_EQ(left.heap, 1);
  EXPECT_EQ(left.index, 0);
  EXPECT_EQ(right.index, 1);
  EXPECT_EQ(left.parent, b.root);
  // The smaller half holds the triangles with the smallest x.
  EXPECT_FLOAT_EQ(left.bounds.min.x, 0);
  // Triangle 6 ends at x = 7 and triangle 7 starts there, so the two halves meet on that edge.
  EXPECT_FLOAT_EQ(left.bounds.max.x, 7);
  EXPECT_FLOAT_EQ(right.bounds.min.x, 7);
  EXPECT_FLOAT_EQ(right.bounds.max.x, 15);
  // Children's rectangles lie at y = 0; the root keeps the mesh's own box.
  EXPECT_EQ(left.bounds.max.y, 0);
  EXPECT_EQ(b.root->bounds, Bounds::FromMinMax({0, 0, 0}, {15, 0, 1}));
  EXPECT_FLOAT_EQ(b.width, 15);
  // height is the extent along z, not along y: the strip is 15 by 1 on the ground and flat.
  EXPECT_FLOAT_EQ(b.height, 1);
}

TEST(MeshRTreeBuild, FortyTrianglesEndAsFourLeavesOfTen) {
  Mesh m = Strip(40, 2);
  MeshRTree tree;
  tree.FastBuildFromMesh(m.vertices, m.triangles, 15, 15);
  ASSERT_EQ(ChildSizes(*tree.root), (std::vector<size_t>{10, 10, 10, 10}));
  // 40 -> 20 + 20; the first 20 (first on ties) splits, its upper half appended third; then
  // the second 20, its upper half appended fourth.
  const float want[] = {0, 20, 10, 30};
  // A leaf that splits keeps its place with its lower half, so the order of the children is not
  // the order along x: the leaf starting at 20 stays second, ahead of the one starting at 10.
  for (size_t i = 0; i < 4; ++i) {
    const RNode& c = *tree.root->children[i];
    EXPECT_TRUE(c.IsLeaf());
    EXPECT_EQ(c.index, static_cast<int32_t>(i));
    EXPECT_FLOAT_EQ(FirstMinX(c), want[i]) << i;
  }
  // This strip lies at y = 2, so the box shows that the root's height comes from the mesh;
  // rectangles taken over from the children would lie at y = 0.
  EXPECT_EQ(tree.root->bounds, Bounds::FromMinMax({0, 2, 0}, {40, 2, 1}));
}

TEST(MeshRTreeBuild, LargeMeshesAreSplitDownWithEveryTriangleKeptOnce) {
  Mesh m = Strip(3000);
  MeshRTree tree;
  tree.FastBuildFromMesh(m.vertices, m.triangles, 15, 15);
  const auto all = tree.root->GetAllDatas();
  ASSERT_EQ(all.size(), 3000u);
  std::vector<float> xs;
  for (const auto& d : all) xs.push_back(d.minX());
  std::sort(xs.begin(), xs.end());
  // The smallest x values are distinct whole numbers that a float holds exactly, so a lost or
  // doubled triangle would break the sequence 0, 1, 2 and so on.
  for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(xs[i], static_cast<float>(i));
  // No node ever holds more than the child capacity.
  std::vector<const RNode*> stack{tree.root};
  while (!stack.empty()) {
    const RNode* n = stack.back();
    stack.pop_back();
    EXPECT_LE(n->children.size(), 15u);
    for (const RNode* c : n->children) {
      EXPECT_EQ(c->heap, n->heap + 1);
      stack.push_back(c);
    }
  }
}

TEST(MeshRTreeSearch, SharedEdgesFindBothLeavesWithinTheSlack) {
  Mesh m = Strip(15);  // leaves [0, 7] and [7, 15] along x
  MeshRTree tree;
  tree.FastBuildFromMesh(m.vertices, m.triangles, 15, 15);
  const RNode* left = tree.root->children[0];
  const RNode* right = tree.root->children[1];
  struct Case {
    float x;
    std::vector<const RNode*> want;
  };
  // The slack lies between 0.00009, which still counts as touching, and 0.001, which does not. At
  // 7.00009 the left leaf is found although it ends at 7. Leaves are expected in the order of the
  // children.
  const Case cases[] = {
      {7.0f, {left, right}},
      {7.00009f, {left, right}},
      {6.99991f, {left, right}},
      {7.001f, {right}},
      {6.999f, {left}},
      {15.00009f, {right}},
      {15.01f, {}},
      {-0.01f, {}},
  };
  for (const Case& c : cases) {
    const auto got = tree.Search({c.x, 123, 0.5f});  // y plays no part
    EXPECT_EQ(std::vector<const RNode*>(got.begin(), got.end()), c.want) << c.x;
  }
  // The step count is that of the latest search alone, so nothing may search between this call and
  // the check.
  tree.Search({3, 0, 0.5f});
  EXPECT_EQ(tree.GetFindStepCount(), 3);  // the root and both children are visited
  EXPECT_TRUE(tree.Search({3, 0, 1.01f}).empty());
}

TEST(MeshRTreeSearch, ContainmentIsOnTheGroundPlaneWithSlack) {
  const Bounds b = Bounds::FromMinMax({0, 0, 0}, {2, 0, 2});
  EXPECT_TRUE(MeshRTree::Conatains(b, Vector3{2.00005f, 50, -0.00005f}));
  EXPECT_FALSE(MeshRTree::Conatains(b, Vector3{2.001f, 0, 1}));
  // Conatains takes a point or a triangle; the triangle counts as held as soon as one of its
  // corners is.
  VertexRect outside, touching;
  outside.AddVertexs({3, 0, 3}, {4, 0, 3}, {3, 0, 4});
  touching.AddVertexs({3, 0, 3}, {1, 0, 1}, {3, 0, 4});  // one corner is enough
  EXPECT_FALSE(MeshRTree::Conatains(b, outside));
  EXPECT_TRUE(MeshRTree::Conatains(b, touching));
}

TEST(MeshRTreeBuild, BrokenTrianglesAreLeftOutWithOneLineNamingTheMesh) {
  Mesh m = Strip(20);
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  // This triangle is left out, but its corner (2, 0, 2) still counts for the root's box, which
  // therefore reaches z = 2 although the strip ends at z = 1.
  m.AddTriangle({0, 0, 0}, {1, 0, 1}, {2, 0, 2});      // collinear
  m.AddTriangle({3, 0, 0}, {3, 0, 0}, {3, 0, 0});      // one point
  m.AddTriangle({nan, 0, 0}, {1, 0, 0}, {0, 0, 1});    // not a number
  m.AddTriangle({0, inf, 0}, {1, 0, 0}, {0, 0, 1});
  m.triangles.insert(m.triangles.end(), {0, 1, 9999});  // index past the vertices
  m.triangles.insert(m.triangles.end(), {0, -1, 2});
  m.triangles.push_back(0);  // a dangling index is ignored
  LogCapture log;
  MeshRTree tree;
  tree.FastBuildFromMesh(m.vertices, m.triangles, 15, 15, "Terrain");
  EXPECT_EQ(tree.root->GetAllDatas().size(), 20u);
  EXPECT_EQ(log.Count("\"Terrain\""), 1);
  // The 26 are 20 sound triangles, 4 with broken corners and 2 with bad indices. The single index
  // at the end makes no triangle and is not counted.
  EXPECT_TRUE(log.Contains("left out 6 of 26 triangles"));
  EXPECT_TRUE(log.Contains("bad index 2, non-finite corner 2, no area 2"));
  // The indexed area is the box of the finite vertices; the infinite one does not stretch it.
  EXPECT_EQ(tree.root->bounds, Bounds::FromMinMax({0, 0, 0}, {20, 0, 2}));
  // The 20 triangles split into two leaves of 10 that meet at x = 10, so x = 5 lies in one of them
  // only.
  EXPECT_EQ(tree.Search({5, 0, 0.5f}).size(), 1u);
  EXPECT_TRUE(tree.Search({nan, 0, 0.5f}).empty());

  // The raw build drops non-finite triangles instead of sorting them.
  std::vector<VertexRect> datas(20);
  for (int i = 0; i < 20; ++i) {
    // NaN + 1 is NaN too, so all three corners of number 7 are broken. NaN compares false with
    // everything, which leaves a sort by x without a valid order.
    const float x = i == 7 ? nan : static_cast<float>(i);
    datas[i].AddVertexs({x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1});
  }
  MeshRTree raw;
  raw.FastBuild(20, 1, datas, 4, 4);
  EXPECT_EQ(raw.root->GetAllDatas().size(), 19u);
  EXPECT_TRUE(log.Contains("left out 1 triangles with non-finite corners"));
}

// The root must exist even with nothing to index, so callers can search or read it without a
// special case.
TEST(MeshRTreeBuild, EmptyMeshGivesAnEmptyLeaf) {
  MeshRTree tree;
  tree.FastBuildFromMesh({}, {}, 15, 15);
  ASSERT_TRUE(tree.root);
  EXPECT_TRUE(tree.root->IsLeaf());
  EXPECT_TRUE(tree.root->GetDatas().empty());
}

TEST(RNode, BookkeepingMarksAncestorsAndCachesBounds) {
  RNode root;
  root.bounds = Bounds::FromMinMax({0, 0, 0}, {100, 0, 100});
  // The links are set by hand in both directions: parent carries marks upward, children carries
  // the refresh downward. The nodes are locals, so clearing or destroying a parent must not delete
  // them.
  RNode childNode(1, 0, &root), leafNode(2, 0, &childNode);
  root.children.push_back(&childNode);
  childNode.children.push_back(&leafNode);
  RNode* child = &childNode;
  RNode* leaf = &leafNode;

  // An empty leaf gives an inverted box that holds no point.
  const Bounds empty = leaf->GetDataBounds();
  EXPECT_GT(empty.min.x, empty.max.x);
  EXPECT_FALSE(MeshRTree::Conatains(leaf->bounds, Vector3{0, 0, 0}));

  // The flags are cleared first; otherwise finding them set after AddData would prove nothing.
  root.GetDataBounds();
  child->GetDataBounds();
  EXPECT_FALSE(root.childrenBoundsDirty());
  VertexRect tri;
  tri.AddVertexs({1, 5, 2}, {4, 5, 2}, {1, 5, 6});
  leaf->AddData(tri);
  EXPECT_TRUE(leaf->childrenBoundsDirty());
  EXPECT_TRUE(child->childrenBoundsDirty());
  EXPECT_TRUE(root.childrenBoundsDirty());

  // The corners lie at y = 5, but the box is flat at y = 0: data bounds cover x and z only.
  const Bounds b = root.GetDataBounds();
  EXPECT_EQ(b, Bounds::FromMinMax({1, 0, 2}, {4, 0, 6}));
  EXPECT_EQ(leaf->bounds, b);  // refreshed on the way down
  EXPECT_EQ(root.bounds, Bounds::FromMinMax({0, 0, 0}, {100, 0, 100}));  // the root keeps its own

  child->MarkChildrenBoundsDirty();  // own flag only
  EXPECT_TRUE(child->childrenBoundsDirty());
  EXPECT_FALSE(root.childrenBoundsDirty());
  // The flag is lowered again so that the next mark, set on the leaf, has to travel through child
  // to reach the root.
  child->childrenBoundsDirty(false);
  leaf->childrenBoundsDirty(true);  // the setter marks upward
  EXPECT_TRUE(root.childrenBoundsDirty());

  EXPECT_EQ(root.GetAllDatas().size(), 1u);
  root.EmptyChildren();
  EXPECT_TRUE(root.IsLeaf());
}

TEST(VertexRect, ExtentEqualityAndText) {
  VertexRect a;
  EXPECT_EQ(a.GetVertexs()[2], Vector3(0, 0, 0));
  a.AddVertexs({3, 1, -2}, {-1, 0, 5}, {2, 7, 0.25f});
  EXPECT_FLOAT_EQ(a.minX(), -1);
  EXPECT_FLOAT_EQ(a.maxX(), 3);
  EXPECT_FLOAT_EQ(a.minZ(), -2);
  EXPECT_FLOAT_EQ(a.maxZ(), 5);
  // Numbers are printed with one decimal. 0.25 is held exactly and lies halfway, and rounding to
  // even makes it 0.2.
  EXPECT_EQ(a.ToString(), "{v0={(3.0, 1.0, -2.0),v1=(-1.0, 0.0, 5.0),v2=(2.0, 7.0, 0.2)},}");

  VertexRect sameFirstCorner, moved;
  sameFirstCorner.AddVertexs({3.00005f, 1, -2}, {9, 9, 9}, {8, 8, 8});
  // 0.001 off on a single axis is enough to differ, while the 0.00005 above still counts as equal.
  moved.AddVertexs({3, 1.001f, -2}, {-1, 0, 5}, {2, 7, 0.25f});
  EXPECT_TRUE(a.Equals(sameFirstCorner));  // only the first corner counts
  EXPECT_FALSE(a.Equals(moved));
}

TEST(MeshRTreeText, DumpShowsDepthIndexAndCounts) {
  Mesh m = Strip(5);
  MeshRTree tree;
  tree.FastBuildFromMesh(m.vertices, m.triangles, 4, 4);  // 5 triangles split 2 / 3
  // The number after L: is a length, of the node's own triangles in ds and of its children in ch.
  // After the split the root holds 0 triangles and 2 children.
  EXPECT_EQ(tree.ToString(),
            "MeshRectTree={RN:{h=0,i=0,ds=[L:0> ],ch=[L:2>\n"
            "    RN:{h=1,i=0,ds=[L:2> ],ch=[L:0>]},\n"
            "    RN:{h=1,i=1,ds=[L:3> ],ch=[L:0>]},]}}");
}

TEST(MeshRTreeAdd, CapacitiesBelowFourAreRaised) {
  MeshRTree tree;
  // Capacities of 1 and 2 act as 4. Unlike the bulk build, Add lets a leaf fill up to its capacity
  // and splits it with the triangle after that.
  tree.Build(10, 10, 1, 2);
  for (int i = 0; i < 4; ++i) tree.Add({1.0f + i, 0, 1}, {2.0f + i, 0, 1}, {1.0f + i, 0, 2});
  EXPECT_TRUE(tree.root->IsLeaf());  // four fit in one leaf
  tree.Add({6, 0, 1}, {7, 0, 1}, {6, 0, 2});
  EXPECT_FALSE(tree.root->IsLeaf());
}

TEST(MeshRTreeAdd, IncrementalInsertionKeepsEveryTriangleFindable) {
  MeshRTree tree;
  tree.Build(64, 64, 4, 4);
  LogCapture log;
  // Cells in a scattered order, so later triangles land between earlier leaves.
  std::vector<Vector3> centres;
  for (int k = 0; k < 256; ++k) {
    // 37 and 256 share no factor, so each cell comes up exactly once, in the order 0, 37, 74 and
    // so on. Cell 37 is column 5 of row 2, which puts it at x = 20, z = 8.
    const int cell = (k * 37) % 256;
    const float x = static_cast<float>(cell % 16) * 4, z = static_cast<float>(cell / 16) * 4;
    const float y = static_cast<float>(cell % 7);
    tree.Add({x + 0.5f, y, z + 0.5f}, {x + 3.5f, y, z + 0.5f}, {x + 0.5f, y, z + 3.5f});
    // This point is 1 away from the first corner on x and z and inside the triangle, whose legs
    // are 3 long.
    centres.push_back({x + 1.5f, y, z + 1.5f});
  }
  EXPECT_FALSE(log.Contains("警告"));
  EXPECT_EQ(tree.root->GetAllDatas().size(), 256u);
  for (const Vector3& c : centres) {
    const auto leaves = tree.Search(c);
    bool found = false;
    for (const RNode* leaf : leaves) {
      for (const VertexRect& d : leaf->GetDatas()) {
        // Reaching some leaf is not enough, as leaves may overlap: the triangle itself, known by
        // its first corner, must be in one of them.
        const Vector3& v0 = d.vertexs[0];
        found |= std::fabs(v0.x - (c.x - 1)) < 1e-4f && std::fabs(v0.z - (c.z - 1)) < 1e-4f;
      }
    }
    EXPECT_TRUE(found) << c;
  }
}

TEST(MeshRTreeAdd, OutsideTheAreaIsLoggedAndDropped) {
  MeshRTree tree;
  tree.Build(10, 10, 4, 4);
  LogCapture log;
  tree.Add({20, 0, 20}, {21, 0, 20}, {20, 0, 21});
  EXPECT_TRUE(log.Contains("警告:超出添加范围 ({v0={(20.0, 0.0, 20.0),"));
  const float nan = std::nanf("");
  // One NaN corner gets the whole triangle refused with the same message, although the other two
  // lie in the area.
  tree.Add({nan, 0, 1}, {1, 0, 1}, {1, 0, 2});
  EXPECT_EQ(log.Count("警告:超出添加范围"), 2);
  EXPECT_TRUE(tree.root->GetAllDatas().empty());
}
