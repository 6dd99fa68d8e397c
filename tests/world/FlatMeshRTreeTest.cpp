/*
 * Checks that height queries through SampleMeshHeight give exactly what a plain walk of its
 * pointer tree gives, and that a FlatMeshRTree visits the right leaves. RaggedGround makes the
 * mesh, Probes turns the rectangles of the finished tree into query points, and
 * ExpectSameAsTheTree puts every point to TreeWalkHeight and to SampleHeight. Both sides work on
 * the same tree object, so the walk runs first and its step count is copied before the sampler is
 * called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "world/SampleMeshHeight.h"
#include "world/Utils.h"

using namespace fr;

namespace {

// The answer of the pointer tree itself: its own search, then every triangle of every leaf.
float TreeWalkHeight(MeshRTree& tree, const Vector3& p, std::vector<RNode*>& leaves) {
  // The ray starts 1000 below the query and runs up, so the height of the query hardly matters:
  // ground at y = 5 is met from p.y = 40 as well as from p.y = -40.
  const Vector3 start{p.x, p.y - 1000, p.z};
  tree.Search(start, leaves);
  bool found = false;
  float best = 0;
  for (const RNode* leaf : leaves)
    for (const VertexRect& tri : leaf->GetDatas()) {
      if (!tri.HoldsOnGround(start)) continue;
      float t = 0, u = 0, v = 0;
      const auto& c = tri.vertexs;
      if (!Utils::IntersectTriangle(start, Vector3::up(), c[0], c[1], c[2], t, u, v)) continue;
      // u and v weigh the second and third corner and the first gets the rest: u = v = 0.25 takes
      // half of c[0] and a quarter of each other corner.
      const float y = ((1 - u - v) * c[0] + u * c[1] + v * c[2]).y;
      // A NaN taken as the first hit would stay, since y > NaN is false for every later triangle.
      if (!std::isfinite(y)) continue;
      // found, not best, marks the first hit: ground at -3 has to win although best starts at 0.
      if (!found || y > best) best = y;
      found = true;
    }
  return found ? best : 0.0f;
}

// Query points where the two could part: on every leaf's edges and corners, just inside and
// just outside the slack, and at random.
std::vector<Vector3> Probes(MeshRTree& tree, RandomStream& rng) {
  std::vector<Vector3> out;
  std::vector<const RNode*> stack{tree.root};
  while (!stack.empty()) {
    const RNode* n = stack.back();
    stack.pop_back();
    for (const RNode* c : n->children) stack.push_back(c);
    const Bounds& b = n->bounds;
    const float mx = (b.min.x + b.max.x) * 0.5f, mz = (b.min.z + b.max.z) * 0.5f;
    // The offsets lie on both sides of 0.0001. Near x = 200 neighbouring floats are about 0.000015
    // apart, so even 0.00005 still moves a point.
    for (float d : {0.0f, 0.00005f, -0.00005f, 0.0001f, -0.0001f, 0.00015f, -0.00015f}) {
      out.push_back({b.min.x + d, 0, mz});
      out.push_back({b.max.x + d, 0, mz});
      out.push_back({mx, 0, b.min.z + d});
      out.push_back({mx, 0, b.max.z + d});
      out.push_back({b.min.x + d, 0, b.min.z + d});
      // The signs are opposed here: d = 0.00015 lies past the corner on x but inside it on z.
      out.push_back({b.max.x + d, 0, b.max.z - d});
    }
  }
  // Braces evaluate the three draws from left to right, so a seed gives the same points with every
  // compiler.
  for (int i = 0; i < 3000; ++i) out.push_back({rng.Range(-10.0f, 210.0f), rng.Range(-40.0f, 40.0f), rng.Range(-10.0f, 210.0f)});
  return out;
}

// Triangles of every size, overlapping and stacked, so the bulk split leaves ragged leaves,
// inner nodes next to leaves, and rectangles that overlap.
void RaggedGround(std::vector<Vector3>& vertices, std::vector<int32_t>& triangles) {
  RandomStream rng(11);
  for (int i = 0; i < 3000; ++i) {
    const float x = rng.Range(0.0f, 200.0f), z = rng.Range(0.0f, 200.0f);
    // Every fiftieth triangle, 60 in all, is 20 to 80 wide and lies across many of the small ones.
    const float s = i % 50 == 0 ? rng.Range(20.0f, 80.0f) : rng.Range(0.5f, 6.0f);
    const auto b = static_cast<int32_t>(vertices.size());
    vertices.push_back({x, rng.Range(-5.0f, 5.0f), z});
    vertices.push_back({x + s, rng.Range(-5.0f, 5.0f), z + rng.Range(-s, s)});
    vertices.push_back({x + rng.Range(-s, s), rng.Range(-5.0f, 5.0f), z + s});
    triangles.insert(triangles.end(), {b, b + 1, b + 2});
  }
}

void ExpectSameAsTheTree(SampleMeshHeight& ground, const std::vector<Vector3>& probes) {
  std::vector<RNode*> leaves;
  int differing = 0;
  for (const Vector3& p : probes) {
    const float want = TreeWalkHeight(*ground.tree(), p, leaves);
    const int32_t steps = ground.tree()->GetFindStepCount();
    const float got = ground.SampleHeight(p);
    // Heights must match to the bit and leaves in the same order. Step counts are compared only
    // where a leaf was found.
    if (got != want || ground.lastSearchAroundData != leaves ||
        (!leaves.empty() && ground.searchPointCostStep != steps)) {
      // Five positions are printed at most, but differing counts them all for the check at the
      // end.
      if (++differing <= 5) ADD_FAILURE() << "at " << p << ": " << got << " against " << want;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << probes.size() << " positions";
}

}  // namespace

TEST(FlatMeshRTree, GivesTheTreesLeavesStepsAndHeightsOnEveryProbe) {
  std::vector<Vector3> vertices;
  std::vector<int32_t> triangles;
  RaggedGround(vertices, triangles);
  SampleMeshHeight ground;
  ground.Init(vertices, triangles);
  // A mesh that stayed a single leaf would give the comparison almost nothing to disagree on.
  ASSERT_GT(ground.tree()->root->children.size(), 1u);
  RandomStream rng(5);
  ExpectSameAsTheTree(ground, Probes(*ground.tree(), rng));

  // A triangle added to the tree afterwards is found by the next query too.
  LogCapture quiet;
  // The rest of the ground reaches y = 5 at most, so a height of 30 can come only from this
  // triangle.
  ground.tree()->Add({50, 30, 50}, {52, 30, 50}, {50, 30, 52});
  EXPECT_FLOAT_EQ(ground.SampleHeight({50.5f, 0, 50.5f}), 30.0f);
  // The probes are taken anew because the added triangle may have changed the nodes and their
  // rectangles.
  ExpectSameAsTheTree(ground, Probes(*ground.tree(), rng));
}

TEST(FlatMeshRTree, EmptyAndSingleLeafTrees) {
  FlatMeshRTree flat;
  MeshRTree none;
  flat.Build(none);
  int calls = 0;
  flat.ForEachLeaf({1, 0, 1}, [&](RNode*, uint32_t, uint32_t) { ++calls; });
  EXPECT_EQ(calls, 0);

  MeshRTree one;
  std::vector<Vector3> v{{0, 1, 0}, {4, 1, 0}, {0, 1, 4}};
  one.FastBuildFromMesh(v, {0, 1, 2}, 15, 15);
  flat.Build(one);
  EXPECT_EQ(flat.nodeCount(), 1u);
  uint32_t tris = 0;
  // (1, 1) lies in the triangle's rectangle, which spans 0 to 4 on x and z; (5, 5) below lies
  // outside it and must reach no leaf.
  flat.ForEachLeaf({1, 0, 1}, [&](RNode* leaf, uint32_t, uint32_t count) {
    EXPECT_EQ(leaf, one.root);
    tris += count;
  });
  EXPECT_EQ(tris, 1u);
  flat.ForEachLeaf({5, 0, 5}, [&](RNode*, uint32_t, uint32_t) { ADD_FAILURE() << "outside the root"; });
}
