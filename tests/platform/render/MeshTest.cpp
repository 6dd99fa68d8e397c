/*
 * Checks the built-in shapes, the JSON mesh reader, merging of meshes and the load cache. Winding
 * matters throughout: corners run clockwise as seen from outside, and the cross product of two
 * edges then points outward. The reader fills in optional arrays, refuses malformed input with an
 * error text and drops triangles whose indices lie past the vertices.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/render/Mesh.h"

using namespace fr;

namespace {
// Each triangle's face normal must point away from the shape's centre: the winding the GPU
// culls by is the winding these normals come from.
void ExpectOutwardFaces(const Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // The order of the edges matters: swapping them turns the normal round and every check below
    // would fail.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-12f) continue;  // the sphere's pole caps are degenerate
    // The direction from the middle of the bounds to the middle of the triangle. It stands for
    // "outward" only for convex shapes such as these.
    const Vector3 centre = (a + b + c) / 3.0f - m.bounds().center;
    EXPECT_GT(Vector3::Dot(n, centre), 0) << m.name << " triangle " << i / 3;
    // The stored normal must also lie on the same side as the face, or lighting would disagree
    // with culling.
    EXPECT_GT(Vector3::Dot(n, m.normals[m.indices[i]]), 0) << m.name << " normal " << i / 3;
  }
}
}  // namespace

TEST(Mesh, ShapesWindClockwiseFromOutside) {
  for (const auto& m : {Mesh::Box({1, 2, 3}), Mesh::Sphere(), Mesh::Cylinder()}) ExpectOutwardFaces(*m);
  // A flat plane has no inside, so its faces are checked for pointing up instead. Three segments a
  // side give 3 * 3 * 2 = 18 triangles.
  auto plane = Mesh::Plane(4, 4, 3);
  for (size_t i = 0; i + 2 < plane->indices.size(); i += 3) {
    const Vector3 a = plane->positions[plane->indices[i]], b = plane->positions[plane->indices[i + 1]],
                  c = plane->positions[plane->indices[i + 2]];
    EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0);
  }
  EXPECT_EQ(plane->triangleCount(), 18u);
  EXPECT_EQ(Mesh::Box()->triangleCount(), 12u);
}

TEST(Mesh, FromJsonFillsWhatIsMissing) {
  const json j = json::parse(R"({"name":"tri","positions":[0,0,0, 0,1,0, 1,0,0],"colors":[1,0,0, 0,1,0, 0,0,1]})");
  std::string err;
  auto m = Mesh::FromJson(j, &err);
  ASSERT_TRUE(m) << err;
  // Without indices the vertices are taken in order, three to a triangle.
  EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2}));
  ASSERT_EQ(m->normals.size(), 3u);
  EXPECT_TRUE(Vector3::Approx(m->normals[0], Vector3::back()));  // clockwise seen from -z
  // The input has three numbers per colour; alpha is filled in as 1.
  EXPECT_EQ(m->colors[1], Color(0, 1, 0, 1));
  EXPECT_EQ(m->uvs.size(), 3u);
  EXPECT_TRUE(Vector3::Approx(m->bounds().size(), {1, 1, 0}));
}

TEST(Mesh, FromJsonRefusesMalformedInput) {
  // In order: not an object, positions that are no multiple of three, a negative index, a value
  // that is not a number, and half a uv pair.
  const char* bad[] = {
      R"([1,2,3])",
      R"({"positions":[0,0,0, 1,1]})",
      R"({"positions":[0,0,0],"indices":[0,-1,0]})",
      R"({"positions":[0,0,"x"]})",
      R"({"positions":[0,0,0],"uvs":[0]})",
  };
  for (const char* b : bad) {
    std::string err;
    EXPECT_FALSE(Mesh::FromJson(json::parse(b), &err)) << b;
    EXPECT_FALSE(err.empty()) << b;
  }
}

TEST(Mesh, TrianglesPointingPastTheVerticesAreDropped) {
  LogCapture log;
  // Index 9 is past the three vertices. Only that triangle goes and the mesh still loads, whereas
  // a negative index makes the reader refuse the whole input.
  auto m = Mesh::FromJson(json::parse(R"({"positions":[0,0,0, 0,1,0, 1,0,0],"indices":[0,1,2, 0,1,9]})"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->triangleCount(), 1u);
  EXPECT_TRUE(log.Contains("dropped 1"));
}

TEST(Mesh, AppendTransformsPositionsAndNormals) {
  Mesh merged;
  auto box = Mesh::Box();
  // Scaling by 2 makes the box reach from -1 to 1 on z, and the turn about y lays that length
  // along x. Moved by 10 it spans x 9 to 11, which gives the maximum checked below.
  merged.Append(*box, Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 2}));
  merged.Append(*box, Matrix4x4::Translate({-10, 0, 0}), Color(1, 0, 0));
  // Called once after the last Append and before the merged mesh is measured.
  merged.Finish();
  EXPECT_EQ(merged.triangleCount(), 24u);
  EXPECT_TRUE(Vector3::Approx(merged.bounds().min(), {-10.5f, -0.5f, -0.5f}));
  EXPECT_TRUE(Vector3::Approx(merged.bounds().max(), {11.0f, 0.5f, 0.5f}));
  // The first box's +z face normal, turned 90 degrees, points along +x.
  EXPECT_TRUE(Vector3::Approx(merged.normals[4], Vector3::right()));
  // Only the second Append was given red, so this vertex must belong to it.
  EXPECT_EQ(merged.colors[24], Color(1, 0, 0, 1));
}

TEST(Mesh, LoadCachesPrimitivesAndRejectsUnknownOnes) {
  LogCapture log;
  auto a = Mesh::Load("primitive:box");
  // Equal pointers: the second load comes from the cache.
  EXPECT_EQ(a, Mesh::Load("primitive:box"));
  EXPECT_EQ(a->name, "primitive:box");
  EXPECT_EQ(Mesh::Load("primitive:teapot"), nullptr);
  EXPECT_EQ(Mesh::Load("Meshes/does_not_exist.json"), nullptr);
  EXPECT_TRUE(log.Contains("teapot"));
}
