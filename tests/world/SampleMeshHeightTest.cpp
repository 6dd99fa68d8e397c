/*
 * Checks ground height lookup by building small meshes in memory, handing them to
 * SampleMeshHeight::Init and comparing SampleHeight with known heights or with a plain scan of the
 * triangles. Init has to run before a lookup can find anything; without it the answer is 0, the
 * same value a point off the mesh gets. The last test goes through Awake instead, with mesh files
 * written to a temporary folder, and so touches the global World and Resources roots, which it
 * resets at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "support/TempDir.h"
#include "world/SampleMeshHeight.h"
#include "world/Utils.h"

using namespace fr;

namespace {

struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int32_t> triangles;
  // Two triangles over [x0, x1] x [z0, z1] at height y.
  void AddQuad(float x0, float z0, float x1, float z1, float y) {
    // Indices are relative to the vertices already present, so quads can be added one after
    // another; taking the size after the insert would point past the new corners.
    const auto b = static_cast<int32_t>(vertices.size());
    vertices.insert(vertices.end(), {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
    triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
};

// An n x n grid of cells with rolling hills, the way a map's ground is shaped.
Mesh Hills(int n, float cell) {
  Mesh m;
  auto h = [](float x, float z) { return 3.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float x = static_cast<float>(i) * cell, z = static_cast<float>(j) * cell;
      m.vertices.push_back({x, h(x, z), z});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Each row holds n + 1 vertices, so c sits one row further in z than a. With n = 4, cell i =
      // 2, j = 1 gives a = 7, b = 8, c = 12, d = 13.
      const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      // These triangles wind the opposite way to those of AddQuad, so between them the tests need
      // hits from either side of a triangle.
      m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
    }
  return m;
}

// The answer without any index: the highest hit over every triangle.
float BruteForce(const Mesh& m, const Vector3& p) {
  float best = 0;
  bool found = false;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    float t = 0, u = 0, v = 0;
    const Vector3& a = m.vertices[m.triangles[i]];
    const Vector3& b = m.vertices[m.triangles[i + 1]];
    const Vector3& c = m.vertices[m.triangles[i + 2]];
    // The ray starts 1000 below the probe and points straight up, so it begins under the hills
    // (heights within 3 of zero) for every probe height used here.
    if (!Utils::IntersectTriangle({p.x, p.y - 1000, p.z}, {0, 1, 0}, a, b, c, t, u, v)) continue;
    // u and v weigh b and c, and a gets the rest, which interpolates the height inside the
    // triangle.
    const float y = ((1 - u - v) * a + u * b + v * c).y;
    // Ground can lie below zero, so the first hit must replace the initial 0 even when it is
    // lower; 0 remains only if nothing was hit.
    if (!found || y > best) best = y;
    found = true;
  }
  return best;
}

}  // namespace

TEST(SampleMeshHeight, BridgeOverARoadGivesTheUpperSurfaceWhateverTheProbeHeight) {
  Mesh m;
  m.AddQuad(0, 0, 40, 40, 1);   // the road
  m.AddQuad(18, 0, 22, 40, 6);  // the bridge deck across it
  for (int i = 0; i < 8; ++i) m.AddQuad(i * 5.0f, 41, i * 5.0f + 5, 45, 1);  // enough to split
  SampleMeshHeight ground;
  ground.Init(m.vertices, m.triangles);
  // A root that is still a leaf would mean the lookups below never descend the tree.
  ASSERT_FALSE(ground.tree()->root->IsLeaf());
  // The heights run from below both surfaces, onto the road, between the two, onto the deck and
  // above it. At x = 20 the deck covers the road; at x = 10 there is only road.
  for (float y : {-500.0f, 1.0f, 3.0f, 6.0f, 200.0f}) {
    EXPECT_FLOAT_EQ(ground.SampleHeight({20, y, 20}), 6) << y;
    EXPECT_FLOAT_EQ(ground.SampleHeight({10, y, 20}), 1) << y;
  }
  EXPECT_FALSE(ground.lastSearchAroundData.empty());
}

TEST(SampleMeshHeight, SlopedGroundIsInterpolatedNotACorner) {
  Mesh m;
  // A ramp rising one unit per unit of x, over [0, 10] x [0, 10].
  m.vertices = {{0, 0, 0}, {10, 10, 0}, {10, 10, 10}, {0, 0, 10}};
  m.triangles = {0, 1, 2, 0, 2, 3};
  SampleMeshHeight ground;
  ground.Init(m.vertices, m.triangles);
  // The two probes fall on different sides of the diagonal: z < x hits the first triangle, z > x
  // the second.
  EXPECT_NEAR(ground.SampleHeight({3, 0, 1}), 3, 1e-4f);
  EXPECT_NEAR(ground.SampleHeight({7.5f, 99, 9}), 7.5f, 1e-4f);
  EXPECT_NEAR(ground.SampleHeight({10, 0, 10}), 10, 1e-4f);  // on the far corner
}

TEST(SampleMeshHeight, OutsideEveryLeafGivesZeroAndForgetsTheLastLeaves) {
  Mesh m = Hills(8, 4);
  SampleMeshHeight ground;
  ground.Init(m.vertices, m.triangles);
  // Fills the leaf list first, so that finding it empty after the miss proves it was cleared. The
  // mesh spans 0 to 32 on both axes.
  ground.SampleHeight({5, 0, 5});
  EXPECT_FALSE(ground.lastSearchAroundData.empty());
  EXPECT_GT(ground.searchPointCostStep, 0);
  EXPECT_EQ(ground.SampleHeight({-3, 0, 5}), 0);
  EXPECT_TRUE(ground.lastSearchAroundData.empty());
  EXPECT_EQ(ground.SampleHeight({5, 0, 40}), 0);
  EXPECT_EQ(ground.SampleHeight({std::nanf(""), 0, 5}), 0);
  EXPECT_EQ(ground.SampleHeight({5, 0, INFINITY}), 0);

  SampleMeshHeight unbuilt;
  EXPECT_EQ(unbuilt.SampleHeight({1, 0, 1}), 0);
}

TEST(SampleMeshHeight, AgreesWithAScanOfEveryTriangle) {
  // Big enough for several tree levels (and the lopsided ones the bulk split leaves).
  const Mesh m = Hills(60, 3.5f);  // 7200 triangles
  SampleMeshHeight ground;
  ground.Init(m.vertices, m.triangles);
  RandomStream rng(7);
  for (int k = 0; k < 2000; ++k) {
    // The mesh spans 0 to 210, so some probes miss it and both sides must then answer 0.
    Vector3 p{rng.Range(-5.0f, 215.0f), rng.Range(-50.0f, 50.0f), rng.Range(-5.0f, 215.0f)};
    // Points on a grid line are shared by neighbouring triangles: x = 10 becomes 10.5, the edge
    // between the third and fourth cells.
    if (k % 10 == 0) p.x = std::round(p.x / 3.5f) * 3.5f;  // exactly on grid lines too
    ASSERT_FLOAT_EQ(ground.SampleHeight(p), BruteForce(m, p)) << p;
  }
}

TEST(SampleMeshHeight, BrokenTrianglesAreSkippedAndNamed) {
  Mesh m = Hills(4, 4);
  m.vertices.push_back({std::nanf(""), 0, 0});
  // The grid has 25 vertices, so the NaN one gets index 25. With 32 good triangles, the two bad
  // ones make the 34 in the message.
  m.triangles.insert(m.triangles.end(), {0, 1, static_cast<int32_t>(m.vertices.size() - 1)});
  m.triangles.insert(m.triangles.end(), {0, 1, 0});  // a corner twice: no area
  LogCapture log;
  SampleMeshHeight ground;
  ground.Init(m.vertices, m.triangles, "Terrain");
  EXPECT_TRUE(log.Contains("Ground mesh \"Terrain\": left out 2 of 34 triangles"));
  EXPECT_FLOAT_EQ(ground.SampleHeight({6, 0, 6}), BruteForce(Hills(4, 4), {6, 0, 6}));
}

TEST(SampleMeshHeight, TimingsAreMeasuredOnlyWhenAsked) {
  const Mesh m = Hills(40, 2);
  SampleMeshHeight quiet;
  quiet.Init(m.vertices, m.triangles);
  quiet.SampleHeight({10, 0, 10});
  EXPECT_EQ(quiet.buildTreeTime, 0);
  EXPECT_EQ(quiet.searchPointCostTime, 0);

  SampleMeshHeight timed;
  // Must be set before Init, since the build itself is timed there.
  timed.measureCostTime = true;
  timed.Init(m.vertices, m.triangles);
  timed.SampleHeight({10, 0, 10});
  EXPECT_GT(timed.buildTreeTime, 0);
  EXPECT_GT(timed.searchPointCostTime, 0);
}

TEST(SampleMeshHeight, OnTheTerrainObjectItIndexesItsMeshFileWhenItWakes) {
  fr::World::Reset();
  fr::test::TempDir dir;
  // One 10 x 10 quad at height 2, as two triangles.
  dir.Write("Meshes/ground.json",
            R"({"positions": [0,2,0, 10,2,0, 10,2,10, 0,2,10], "indices": [0,2,1, 0,3,2]})");
  dir.Write("Meshes/broken.json", R"({"positions": [0,2], "indices": [0,1,2]})");
  fr::Resources::SetRoots({dir.path()});
  fr::GameObject* terrain = fr::GameObject::Create("Terrain");
  auto* ground = terrain->AddComponent<SampleMeshHeight>();
  // Awake reads the path, so it has to be set first.
  ground->meshPath = "Meshes/ground.json";
  ground->Awake();
  EXPECT_FLOAT_EQ(ground->SampleHeight({5, 50, 5}), 2.0f);
  EXPECT_FLOAT_EQ(ground->SampleHeight({50, 0, 5}), 0.0f);
  fr::LogCapture log;
  auto* bad = fr::GameObject::Create("Bad")->AddComponent<SampleMeshHeight>();
  bad->meshPath = "Meshes/broken";
  bad->Awake();
  EXPECT_TRUE(log.Contains("SampleMeshHeight on Bad"));
  EXPECT_FLOAT_EQ(bad->SampleHeight({5, 0, 5}), 0.0f);
  // A mesh that holds nothing would read 0 everywhere without a word: refused, the file named.
  dir.Write("Meshes/empty.json", R"({"positions": [], "indices": []})");
  dir.Write("Meshes/points.json", R"({"positions": [0,2,0, 10,2,0, 10,2,10], "indices": []})");
  for (const char* mesh : {"empty", "points"}) {
    // Without this, "refused" from the first mesh would satisfy the check for the second.
    log.Clear();
    auto* none = fr::GameObject::Create("Empty")->AddComponent<SampleMeshHeight>();
    none->meshPath = std::string("Meshes/") + mesh + ".json";
    none->Awake();
    EXPECT_TRUE(log.Contains(std::string("the ground mesh Meshes/") + mesh + ".json has no")) << log.text();
    EXPECT_TRUE(log.Contains("refused")) << log.text();
  }
  fr::Resources::SetRoots({});
  fr::World::Reset();
}
