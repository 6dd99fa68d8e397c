/*
 * Checks what rays and sphere casts report: the nearest hit, its distance, point and normal, and
 * which colliders a query skips. The scenes are mostly static boxes placed along z, so expected
 * distances are the box centre minus half its depth. Most tests never step the world, which means
 * queries must work on objects that were only just created. The last test adds steps to tell apart
 * transforms moved by code and bodies moved by the simulation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestUtil.h"

using namespace fr;
using namespace fr::test;

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastFindsTheNearestSurface) {
  GameObject* near = MakeBox("Near", {0, 0, 5}, {2, 2, 2});
  MakeBox("Far", {0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 2}, 100, hit));  // direction need not be unit
  EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
  // The direction has length 2, but the distance is in world units: the near face is at 5 - 1 = 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
  // The face is 4 away, so a limit of 3.9 just misses and 4.1 just reaches it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 3.9f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 4.1f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back(), 100));
}

// Zero directions, NaN values, a negative length and a zero radius must give no hit, even though a
// wall stands in the way.
TEST_F(QueryTest, BadRaysFindNothing) {
  MakeBox("Wall", {0, 0, 5}, {2, 2, 2});
  const float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), 100));
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, Vector3::forward(), 100));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), nan));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), -1));
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.0f, Vector3::forward(), 100, hit));
  EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Vector3::zero()).empty());
}

TEST_F(QueryTest, LayerMasksTriggersAndStartsInside) {
  GameObject* hidden = MakeBox("Hidden", {0, 0, 3}, {2, 2, 1});
  hidden->SetLayer(Physics::kIgnoreRaycastLayer);
  GameObject* zone = MakeBox("Zone", {0, 0, 6}, {2, 2, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* wall = MakeBox("Wall", {0, 0, 9}, {2, 2, 1});
  wall->SetLayer(5);
  MakeBox("Around", {0, 0, 0}, {1, 1, 1});  // the ray starts inside it
  RaycastHit hit;
  // By default the ray passes over three boxes: the one it starts in, the one on the ignored layer
  // and the trigger. The wall behind them is the first to count.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit));
  EXPECT_EQ(hit.collider->name(), "Wall");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit, Physics::kDefaultRaycastLayers, true));
  EXPECT_EQ(hit.collider->name(), "Zone");
  // The full mask includes the ignored layer as well, so the nearest box is hit. Triggers are
  // still off.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit, Physics::kAllLayers));
  EXPECT_EQ(hit.collider->name(), "Hidden");
  // With the wall's layer masked out nothing is left to hit, since the box around the start still
  // does not count.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit, Physics::kDefaultRaycastLayers & ~(1 << 5)));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit, 1 << 5));
}

TEST_F(QueryTest, HitsOnABodyNameTheChildColliderHit) {
  GameObject* car = GameObject::Create("Car");
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  GameObject* cabin = MakeBox("Cabin", {0, 0, 0}, {1, 1, 1}, car->transform());
  GameObject* trunk = MakeBox("Trunk", {0, 0, -2}, {1, 1, 1}, car->transform());
  trunk->SetLayer(7);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10, hit));
  EXPECT_EQ(hit.collider, cabin->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody(), rb);
  ASSERT_TRUE(Physics::Raycast({0, 5, -2}, Vector3::down(), 10, hit));
  EXPECT_EQ(hit.collider, trunk->GetComponent<BoxCollider>());
  // Layers are the child's own.
  EXPECT_FALSE(Physics::Raycast({0, 5, -2}, Vector3::down(), 10, hit, ~(1 << 7)));
}

TEST_F(QueryTest, EndlessRaysStayPrecise) {
  MakeGround(MakeGrid(4, 4, 10.0f, [](float x, float z) { return 0.01f * x + 0.02f * z; }));
  RaycastHit hit;
  // This form takes no maximum distance. The ground is a tilted plane, so its height under the ray
  // can be computed exactly: 0.033 - 0.142 = -0.109.
  ASSERT_TRUE(Physics::Raycast({3.3f, 5000.0f, -7.1f}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 0.01f * 3.3f + 0.02f * -7.1f, 1e-4f);
  EXPECT_NEAR(hit.distance, 5000.0f - hit.point.y, 1e-2f);
  EXPECT_GT(hit.normal.y, 0.99f);
  EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
  // The boxes are created out of order on purpose of the check: the result must be sorted by
  // distance, not by creation.
  MakeBox("C", {0, 0, 9}, {2, 2, 1});
  MakeBox("A", {0, 0, 3}, {2, 2, 1});
  MakeBox("B", {0, 0, 6}, {2, 2, 1});
  MakeBox("T", {0, 0, 4.5f}, {2, 2, 1})->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // A folded sheet the ray crosses twice.
  MakeGround({{{-5, -5, 12}, {5, -5, 12}, {0, 5, 12}, {-5, -5, 13}, {5, -5, 13}, {0, 5, 13}}, {0, 1, 2, 3, 4, 5}}, "Sheets");
  auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100);
  // Three boxes and the sheets make four. The sheets are crossed at 12 and 13 but listed once,
  // with the nearer hit, and the trigger is left out.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider->name(), "A");
  EXPECT_EQ(hits[1].collider->name(), "B");
  EXPECT_EQ(hits[2].collider->name(), "C");
  EXPECT_EQ(hits[3].collider->name(), "Sheets");
  EXPECT_NEAR(hits[3].distance, 12.0f, 1e-4f);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100, Physics::kDefaultRaycastLayers, true).size(), 5u);
  // Near faces are at 2.5, 5.5 and 8.5, so a length of 7 reaches the first two.
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 7).size(), 2u);
}

TEST_F(QueryTest, SphereCastTouchesWhatARayWouldMiss) {
  MakeBox("Pole", {0.6f, 0, 5}, {0.2f, 4, 0.2f});
  MakeBox("Wall", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit));
  EXPECT_EQ(hit.collider->name(), "Wall");
  // The pole starts at x = 0.6 - 0.1 = 0.5, which a ball of radius 0.5 centred on x = 0 just
  // touches.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), 100, hit));
  EXPECT_EQ(hit.collider->name(), "Pole");
  EXPECT_LT(hit.distance, 5.0f);
  ASSERT_TRUE(Physics::SphereCast({-2, 0, 0}, 0.5f, Vector3::forward(), 100, hit));
  EXPECT_EQ(hit.collider->name(), "Wall");
  // The ball's centre stops half a metre short (the sweep is good to a few millimetres).
  EXPECT_NEAR(hit.distance, 9.0f, 5e-3f);
  EXPECT_NEAR(hit.point.z, 9.5f, 5e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 5e-3f);
  // Starting in touch with the wall: the wall is not reported.
  EXPECT_FALSE(Physics::SphereCast({-2, 0, 9.3f}, 0.5f, Vector3::forward(), 100, hit));
}

TEST_F(QueryTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  Rigidbody* car = MakeBody("Car", {0, 0, 0}, {2, 1, 4});
  car->SetIsKinematic(true);
  Step();
  // No step follows the move, so the ray has to find the body at its new place and no longer at
  // the old one.
  car->transform()->SetPosition({20, 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down(), 10, hit));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10, hit));
  // Without syncing, a query sees the last physics step.
  Physics::SetAutoSyncTransforms(false);
  // With syncing off the ray below still finds the car at x = 20, until the next step takes up the
  // move.
  car->transform()->SetPosition({40, 0, 0});
  EXPECT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down(), 10, hit));
  Step();
  EXPECT_TRUE(Physics::Raycast({40, 5, 0}, Vector3::down(), 10, hit));
  // A dynamic body that fell during the step is found where it is now.
  Rigidbody* ball = MakeBody("Ball", {0, 50, 30}, Vector3::one());
  Step(30);
  const float y = ball->transform()->position().y;
  ASSERT_TRUE(Physics::Raycast({0, 100, 30}, Vector3::down(), 200, hit));
  // The ray hits the top of the unit cube, half a unit above its centre.
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}
