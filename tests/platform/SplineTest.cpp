#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "support/LanePoints.h"
#include "support/ExpectVec.h"
#include "platform/scene/ClassRegistry.h"
#include "support/LoadScene.h"

using fr::test::ExpectVec;

using namespace fr;

namespace {

// Sampled curves: a looser tolerance than the shared default.
constexpr float kEps = 1e-3f;

float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

using fr::test::LanePoints;

class SplineTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }

  Shape* MakeShape(const Vector3& pos = {}, const Quaternion& rot = Quaternion::identity()) {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPositionAndRotation(pos, rot);
    return go->AddComponent<Shape>();
  }
};

TEST_F(SplineTest, InterpolationIsByLengthNotByKnot) {
  Shape* shape = MakeShape({100, 5, 0});
  // Unevenly spaced knots on a straight line: half the length lies at x = 5, not at knot 1.
  shape->RebuildFromWorldPoints({{100, 5, 0}, {102, 5, 0}, {110, 5, 0}});
  EXPECT_NEAR(shape->Length(), 10.0f, 1e-3f);
  ExpectVec(shape->Interpolate(0.0f), {100, 5, 0}, kEps);
  ExpectVec(shape->Interpolate(0.5f), {105, 5, 0}, kEps);
  ExpectVec(shape->Interpolate(1.0f), {110, 5, 0}, kEps);
  ExpectVec(shape->InterpolateLocal(0.5f), {5, 0, 0}, kEps);
  // Outside 0..1 the ends hold.
  ExpectVec(shape->Interpolate(-0.5f), {100, 5, 0}, kEps);
  ExpectVec(shape->Interpolate(1.5f), {110, 5, 0}, kEps);
  ExpectVec(shape->InterpolateTangent(0.3f), {1, 0, 0}, kEps);
}

TEST_F(SplineTest, EqualStepsInPositionAreEqualStepsAlongTheCurve) {
  Shape* shape = MakeShape();
  shape->RebuildFromWorldPoints({{0, 0, 0}, {10, 0, 2}, {14, 3, 12}, {4, 0, 20}, {-6, 0, 14}});
  const int n = 200;
  std::vector<float> steps;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    steps.push_back(Vector3::Distance(shape->Interpolate(i / float(n)), shape->Interpolate((i + 1) / float(n))));
    sum += steps.back();
  }
  const float mean = sum / n;
  for (float s : steps) EXPECT_NEAR(s, mean, mean * 0.01f);
  // The measured length agrees with a dense polyline over the curve parameter.
  const Spline& sp = shape->spline();
  double dense = 0;
  Vector3 prev = sp.PositionAtParam(0);
  for (int i = 1; i <= 40000; ++i) {
    const Vector3 p = sp.PositionAtParam(i * sp.SegmentCount() / 40000.0f);
    dense += Vector3::Distance(prev, p);
    prev = p;
  }
  EXPECT_NEAR(shape->Length(), dense, dense * 1e-4);
  EXPECT_NEAR(sum, dense, dense * 1e-3);
}

TEST_F(SplineTest, NearestPointMatchesADenseSearchOnALane) {
  // A placed, turned shape: the search must work in world space and in x/z only.
  Shape* shape = MakeShape({40, 2, -15}, Quaternion::Euler(0, 35, 0));
  const std::vector<Vector3> world = LanePoints(40);
  shape->RebuildFromWorldPoints(world);
  const Spline& sp = shape->spline();
  const int segs = sp.SegmentCount();
  constexpr int kDense = 400;

  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1 << 24);
  };
  for (int q = 0; q < 200; ++q) {
    // A point near the lane, up to 9 units off to either side and at an unrelated height.
    const float t = rnd();
    const Vector3 on = shape->Interpolate(t);
    const Vector3 side = Vector3::Cross(Vector3::up(), shape->InterpolateTangent(t)).normalized();
    const Vector3 query = on + side * ((rnd() - 0.5f) * 18.0f) + Vector3{0, (rnd() - 0.5f) * 40.0f, 0};

    Vector3 bestPoint;
    float best = 1e30f;
    int bestSeg = 0;
    for (int i = 0; i <= segs * kDense; ++i) {
      const Vector3 p = shape->LocalToWorld(sp.PositionAtParam(float(i) / kDense));
      const float d = DistXZ(p, query);
      if (d < best) {
        best = d;
        bestPoint = p;
        bestSeg = std::min(i / kDense, segs - 1);
      }
    }

    const SplineHit hit = shape->NearestPointXZ(query, 15);
    ASSERT_TRUE(hit.valid);
    EXPECT_LT(DistXZ(hit.point, bestPoint), 0.05f) << "query " << query;
    EXPECT_LE(DistXZ(hit.point, query), best + 1e-3f);
    EXPECT_NEAR(hit.point.y, bestPoint.y, 0.05f);  // the curve's height, not the query's
    EXPECT_LE(std::abs(hit.knot - bestSeg), 1);
    // The position read back lands on the same point, so a step ahead of it gives the heading.
    ExpectVec(shape->Interpolate(hit.t), hit.point, 2e-3f);
    EXPECT_NEAR(hit.tangent.magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(Vector3::Dot(hit.tangent, (shape->Interpolate(hit.t + 0.001f) - hit.point).normalized()), 0.99f);
  }
}

TEST_F(SplineTest, NearestPointReportsTheSegmentAndEnds) {
  Shape* shape = MakeShape();
  shape->RebuildFromWorldPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
  SplineHit hit = shape->NearestPointXZ({14, 7, 3}, 15);
  ExpectVec(hit.point, {14, 0, 0}, kEps);
  EXPECT_EQ(hit.knot, 1);
  EXPECT_NEAR(hit.t, 14.0f / 30.0f, 1e-4f);
  ExpectVec(hit.tangent, {1, 0, 0}, kEps);
  // Before the start and past the end the search clamps to the end knots.
  hit = shape->NearestPointXZ({-5, 0, 1}, 15);
  ExpectVec(hit.point, {0, 0, 0}, kEps);
  EXPECT_EQ(hit.knot, 0);
  EXPECT_FLOAT_EQ(hit.t, 0.0f);
  hit = shape->NearestPointXZ({45, 0, -2}, 15);
  ExpectVec(hit.point, {30, 0, 0}, kEps);
  EXPECT_EQ(hit.knot, 2);
  EXPECT_FLOAT_EQ(hit.t, 1.0f);
  // Moving the shape moves the answer (the world-space cache follows the placement).
  shape->transform()->SetPosition({0, 0, 100});
  hit = shape->NearestPointXZ({14, 0, 103}, 15);
  ExpectVec(hit.point, {14, 0, 100}, kEps);
}

TEST_F(SplineTest, DegenerateSplinesGiveAnswersNotNaNs) {
  Shape* shape = MakeShape({1, 2, 3});
  EXPECT_FALSE(shape->NearestPointXZ({0, 0, 0}, 15).valid);
  ExpectVec(shape->Interpolate(0.5f), {1, 2, 3}, kEps);
  EXPECT_EQ(shape->Length(), 0.0f);

  shape->AddKnotWorld({5, 5, 5});
  SplineHit hit = shape->NearestPointXZ({0, 0, 0}, 15);
  EXPECT_TRUE(hit.valid);
  ExpectVec(hit.point, {5, 5, 5}, kEps);
  ExpectVec(shape->Interpolate(0.7f), {5, 5, 5}, kEps);

  // Repeated points: zero-length segments are skipped over, never divided by.
  shape->RebuildFromWorldPoints({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(shape->Length(), 10.0f, 1e-3f);
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    EXPECT_TRUE(shape->Interpolate(t).IsFinite());
    EXPECT_TRUE(shape->InterpolateTangent(t).IsFinite());
  }
  ExpectVec(shape->Interpolate(0.5f), {5, 0, 0}, kEps);
  hit = shape->NearestPointXZ({4, 0, 1}, 15);
  ExpectVec(hit.point, {4, 0, 0}, kEps);
  EXPECT_TRUE(hit.tangent.IsFinite());

  shape->RebuildFromWorldPoints({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}});
  EXPECT_EQ(shape->Length(), 0.0f);
  ExpectVec(shape->Interpolate(0.5f), {2, 0, 2}, kEps);
  ExpectVec(shape->NearestPointXZ({9, 0, 9}, 15).point, {2, 0, 2}, kEps);
}

TEST_F(SplineTest, KnotEditsWorkInWorldSpaceAndRemeasure) {
  // Turned a quarter to the right: local +x is world -z.
  Shape* shape = MakeShape({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  shape->RebuildFromWorldPoints({{10, 0, 0}, {10, 0, -10}, {10, 0, -20}});
  ASSERT_EQ(shape->KnotCount(), 3);
  ExpectVec(shape->KnotWorldPosition(1), {10, 0, -10}, kEps);
  ExpectVec(shape->spline().knot(1).position, {10, 0, 0}, kEps);

  // Setting a knot keeps its handle offsets: the handles travel with it.
  const BezierKnot before = shape->spline().knot(1);
  const float lengthBefore = shape->Length();
  shape->SetKnotWorldPosition(1, {14, 0, -10});
  ExpectVec(shape->KnotWorldPosition(1), {14, 0, -10}, kEps);
  ExpectVec(shape->spline().knot(1).handleIn, before.handleIn, kEps);
  ExpectVec(shape->spline().knot(1).handleOut, before.handleOut, kEps);
  EXPECT_GT(shape->Length(), lengthBefore + 1.0f);  // measured again, no stale table

  shape->AddKnotWorld({10, 0, -30});
  EXPECT_EQ(shape->KnotCount(), 4);
  ExpectVec(shape->KnotWorldPosition(3), {10, 0, -30}, kEps);
  ExpectVec(shape->Interpolate(1.0f), {10, 0, -30}, kEps);
  shape->RemoveLastKnot();
  EXPECT_EQ(shape->KnotCount(), 3);
  ExpectVec(shape->Interpolate(1.0f), {10, 0, -20}, kEps);

  // A world offset moves every knot by that much in the world, whatever the shape's turn.
  shape->TranslateKnots({0, 1, 5});
  ExpectVec(shape->KnotWorldPosition(0), {10, 1, 5}, kEps);
  ExpectVec(shape->KnotWorldPosition(2), {10, 1, -15}, kEps);

  // Out-of-range edits are ignored.
  shape->SetKnotWorldPosition(7, {0, 0, 0});
  EXPECT_EQ(shape->KnotCount(), 3);
}

TEST_F(SplineTest, CopiesAreIndependent) {
  Shape* lane = MakeShape();
  lane->RebuildFromWorldPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 5}});
  Shape* working = MakeShape({3, 0, 0});
  working->SetSpline(0, lane->spline());
  ExpectVec(working->KnotWorldPosition(2), {23, 0, 5}, kEps);  // the copy sits in its new shape's space
  const SplineHit first = working->NearestPointXZ({13, 0, 0}, 15);

  working->SetKnotWorldPosition(1, {13, 0, 4});
  ExpectVec(lane->KnotWorldPosition(1), {10, 0, 0}, kEps);
  ExpectVec(working->KnotWorldPosition(1), {13, 0, 4}, kEps);
  EXPECT_GT(working->NearestPointXZ({13, 0, 0}, 15).point.z, first.point.z + 1.0f);

  // Putting the lane back restores it, also for the nearest-point cache.
  working->SetSpline(0, lane->spline());
  ExpectVec(working->NearestPointXZ({13, 0, 0}, 15).point, first.point, kEps);
}

TEST_F(SplineTest, ReverseRunsTheSameCurveBackward) {
  Shape* shape = MakeShape();
  shape->RebuildFromWorldPoints({{0, 0, 0}, {8, 0, 3}, {12, 1, 12}, {6, 0, 20}});
  std::vector<Vector3> forward;
  for (int i = 0; i <= 10; ++i) forward.push_back(shape->Interpolate(i / 10.0f));
  const BezierKnot firstKnot = shape->spline().knot(0);
  shape->ReverseKnots();
  ExpectVec(shape->KnotWorldPosition(0), {6, 0, 20}, kEps);
  ExpectVec(shape->spline().knot(3).handleIn, firstKnot.handleOut, kEps);
  for (int i = 0; i <= 10; ++i) ExpectVec(shape->Interpolate(1.0f - i / 10.0f), forward[i], 2e-3f);
}

TEST_F(SplineTest, RebuildPassesSmoothlyThroughEveryPoint) {
  Shape* shape = MakeShape({5, 0, 5});
  // A short lead-in (6-unit steps) into longer lane steps, then a bend.
  const std::vector<Vector3> pts = {{0, 0, 0},   {0, 0, 6},   {0, 0, 12}, {0, 0, 21},
                                    {0, 0, 30},  {4, 0, 39},  {12, 0, 45}, {21, 0, 47}};
  shape->RebuildFromWorldPoints(pts);
  ASSERT_EQ(shape->KnotCount(), static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) {
    ExpectVec(shape->KnotWorldPosition(static_cast<int>(i)), pts[i], kEps);
    EXPECT_LT(DistXZ(shape->NearestPointXZ(pts[i], 15).point, pts[i]), 1e-3f);
  }
  const Spline& sp = shape->spline();
  for (int k = 1; k + 1 < sp.Count(); ++k) {
    // No kink: the curve leaves each knot the way it came in.
    const Vector3 in = sp.TangentAtParam(k - 1e-4f).normalized();
    const Vector3 out = sp.TangentAtParam(k + 1e-4f).normalized();
    EXPECT_GT(Vector3::Dot(in, out), 0.999f) << "knot " << k;
  }
  // The straight lead-in stays straight, across the change of spacing, up to the knot before
  // the bend (from there on the curve has to start turning to stay smooth).
  for (float z = 0; z <= 21; z += 0.5f) {
    EXPECT_NEAR(shape->NearestPointXZ({0, 0, z}, 15).point.x, 0.0f, 1e-3f) << "z " << z;
  }
}

TEST_F(SplineTest, ShapesLoadFromSceneJson) {
  const json doc = json::parse(R"({"objects": [
    {"name": "Lane", "position": [0, 0, 10], "components": [{"type": "Shape",
      "splines": [
        {"knots": [{"position": [0, 0, 0], "handleOut": [2, 0, 0]},
                   {"position": [6, 0, 0], "handleIn": [-2, 0, 0]}]},
        {"points": [[0, 0, 0], [5, 0, 5], [10, 0, 0]]}],
      "draftStart": [[1, 0, 2], [3, 0, 4]],
      "draftEnd": [[5, 0, 6], [7, 0, 8]]}]}]})");
  EXPECT_TRUE(test::LoadScene(doc).fieldProblems().empty());
  Shape* shape = GameObject::Find("Lane")->GetComponent<Shape>();
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->splineCount(), 2);
  EXPECT_EQ(shape->KnotCount(0), 2);
  ExpectVec(shape->spline(0).knot(0).handleOut, {2, 0, 0}, kEps);
  ExpectVec(shape->Interpolate(0.5f), {3, 0, 10}, kEps);
  EXPECT_EQ(shape->KnotCount(1), 3);
  ExpectVec(shape->Interpolate(0.5f, 1), {5, 0, 15}, kEps);
  ASSERT_EQ(shape->draftEnd.size(), 2u);
  ExpectVec(shape->draftEnd[1], {7, 0, 8}, kEps);

  // Written back, the knots read into the same curve.
  const FieldInfo* f = shape->classInfo()->FindField("splines");
  const json written = f->write(*shape, nullptr);
  Shape* copy = GameObject::Create("Copy")->AddComponent<Shape>();
  ASSERT_TRUE(f->read(*copy, written, nullptr));
  ExpectVec(copy->Interpolate(0.3f, 1), shape->InterpolateLocal(0.3f, 1), kEps);
}

TEST_F(SplineTest, BadKnotJsonIsRefused) {
  Shape* shape = GameObject::Create("S")->AddComponent<Shape>();
  const FieldInfo* f = shape->classInfo()->FindField("splines");
  EXPECT_FALSE(f->read(*shape, json::parse(R"([{"knots": [{"handleIn": [1, 0, 0]}]}])"), nullptr));
  EXPECT_FALSE(f->read(*shape, json::parse(R"([{"knots": [[1, 2]]}])"), nullptr));
  EXPECT_FALSE(f->read(*shape, json::parse(R"([3])"), nullptr));
}

}  // namespace
