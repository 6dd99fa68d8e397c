/*
 * Checks that colliders have the shape, place and owner their components describe, mostly by
 * letting bodies fall and reading where they come to rest, or by casting rays. Each test builds
 * its world with the helpers of PhysicsTestUtil.h, advances it with Step and compares heights or
 * distances that follow from the sizes used. Several tests then change a live collider through its
 * size, scale, parent, enabled state or mesh, and expect the simulation to follow. The mesh tests
 * also read the log, where triangles that were left out are reported.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestUtil.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"

using namespace fr;
using namespace fr::test;

class ColliderTest : public PhysicsTest {};

namespace {
float Flat(float, float) { return 0.0f; }
}  // namespace

// Every shape is dropped onto a box floor and onto a mesh floor, both with their top at y = 0. The
// resting height of the object is then the distance from its origin down to the lowest point of
// its collider.
TEST_F(ColliderTest, ShapesRestOnTheFloorAtTheirSize) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> add;
    float restY;
  };
  const Case cases[] = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({1, 1, 1}); }, 0.5f},
      {"tall box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({1, 3, 1}); }, 1.5f},
      {"offset box",
       [](GameObject* g) {
         auto* b = g->AddComponent<BoxCollider>();
         // The size is left at its default of one unit. With the centre 1 above the origin the
         // bottom is at 1 - 0.5 = 0.5, so the origin comes to rest 0.5 below the floor.
         b->SetCenter({0, 1, 0});
       },
       -0.5f},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.25f); }, 0.25f},
      {"capsule on its side",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         // Direction 0 lays the capsule along x, so only its radius of 0.3 is below the origin.
         c->SetDirection(0);
         c->SetRadius(0.3f);
         c->SetHeight(2.0f);
       },
       0.3f},
      {"upright capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(0.3f);
         // The height includes the round caps, so half of it, 1.0, is below the origin.
         c->SetHeight(2.0f);
       },
       1.0f},
  };
  for (const Case& c : cases) {
    for (bool meshFloor : {false, true}) {
      // Each combination needs an empty world, or the floors and bodies of earlier rounds would
      // hold this one up.
      World::Reset();
      if (meshFloor) {
        // 10 cells of 2 units cover the same 20 by 20 area as the box floor.
        MakeGround(MakeGrid(10, 10, 2.0f, Flat));
      } else {
        MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
      }
      GameObject* go = GameObject::Create("Thing");
      go->transform()->SetPosition({0.3f, 3, 0.2f});
      c.add(go);
      auto* rb = go->AddComponent<Rigidbody>();
      // Without rotation a shape can't tip over or roll, which would change the height being
      // measured.
      rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
      Step(150);
      EXPECT_NEAR(go->transform()->position().y, c.restY, 0.02f) << c.what << (meshFloor ? " on mesh" : " on box");
      EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f) << c.what;
    }
  }
}

TEST_F(ColliderTest, ChildCollidersFormOneBodyWithTheObjectsScale) {
  MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* go = GameObject::Create("Cart");
  go->transform()->SetPosition({0, 2, 0});
  go->transform()->SetLocalScale({2, 2, 2});
  // MakeBox sets a world position, so the local one is set afterwards. Under a scale of 2 the
  // local offset of 1 becomes 2 units.
  MakeBox("Left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, go->transform())->transform()->SetLocalPosition({-1, 0, 0});
  MakeBox("Right", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, go->transform())->transform()->SetLocalPosition({1, 0, 0});
  // The body is added after its children and has to pick up the colliders that are already there,
  // before any step has run.
  auto* rb = go->AddComponent<Rigidbody>();
  EXPECT_EQ(go->transform()->Find("Left")->gameObject()->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  Step(150);
  // Scaled by two: half-metre cubes become one-metre ones, resting on their bottoms.
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(Quaternion::Angle(go->transform()->rotation(), Quaternion::identity()), 0.5f);
  Vector3 lo, hi;
  ASSERT_TRUE(go->transform()->Find("Right")->gameObject()->GetComponent<BoxCollider>()->GetWorldBounds(lo, hi));
  EXPECT_NEAR(hi.x - lo.x, 1.0f, 0.02f);
  // The right cube is centred at 1 * 2 = 2 and is 0.5 * 2 = 1 wide, so it spans x from 1.5 to 2.5.
  EXPECT_NEAR(lo.x, 1.5f, 0.02f);
}

TEST_F(ColliderTest, ChangingTheSizeOrScaleReshapesAtOnce) {
  MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* rb = MakeBody("Box", {0, 2, 0}, Vector3::one());
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Step(100);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
  // The box now reaches half a unit into the floor and has to be pushed out, until its centre is 2
  // / 2 = 1 above it.
  rb->GetComponent<BoxCollider>()->SetSize({1, 2, 1});
  Step(100);
  EXPECT_NEAR(rb->transform()->position().y, 1.0f, 0.02f);
  // A static floor that is scaled by code.
  GameObject* floor = GameObject::Find("Floor");
  // Scaling works around the floor's centre at -0.5: the half height becomes 1.5 and the top rises
  // to 1.0. The box, 2 tall, then rests with its centre at 1.0 + 1.0 = 2.0.
  floor->transform()->SetLocalScale({1, 3, 1});
  Step(100);
  EXPECT_NEAR(rb->transform()->position().y, 2.0f, 0.03f);
}

TEST_F(ColliderTest, StaticColliderMovedByCodeIsWhereItWasPut) {
  GameObject* wall = MakeBox("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // No step runs between the move and the ray, so the query itself must take up the new transform.
  // The near face is at 10 - 0.5 = 9.5.
  wall->transform()->SetPosition({0, 0, 10});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  wall->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // now 1 wide along z... 4 deep
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(ColliderTest, DisabledCollidersAreNotThereAndComeBack) {
  GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  Rigidbody* rb = MakeBody("Box", {0, 1, 0}, Vector3::one());
  Step(40);
  EXPECT_LT(rb->transform()->position().y, 0.0f);
  rb->transform()->SetPosition({0, 1, 0});
  // The body gathered speed while falling through the disabled floor. Without clearing it, the
  // drop would not start from rest.
  rb->SetVelocity(Vector3::zero());
  floor->GetComponent<BoxCollider>()->SetEnabled(true);
  Step(200);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
  // The body must be asleep here, or the next part would not show that removing the floor wakes
  // it.
  EXPECT_TRUE(rb->IsSleeping());
  floor->SetActive(false);  // wakes what rested on it
  Step(40);
  EXPECT_LT(rb->transform()->position().y, 0.0f);
}

TEST_F(ColliderTest, ColliderMovedUnderABodyJoinsIt) {
  GameObject* crate = MakeBox("Crate", {5, 0, 0}, Vector3::one());
  Rigidbody* rb = MakeBody("Carrier", {0, 10, 0}, Vector3::one());
  crate->transform()->SetParent(rb->transform());
  Step();
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // Two equal cubes, one at the body's origin and one 5 away in x, put the common centre of mass
  // at 5 / 2 = 2.5.
  EXPECT_NEAR(rb->centerOfMass().x, 2.5f, 1e-3f);
  crate->transform()->SetParent(nullptr);
  Step();
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_NEAR(rb->centerOfMass().x, 0.0f, 1e-3f);
  // Taking the body away leaves its colliders static.
  Destroy(rb);
  Step();
  auto* own = GameObject::Find("Carrier")->GetComponent<BoxCollider>();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->attachedRigidbody(), nullptr);
  RaycastHit hit;
  // The object fell while it had a body, so the ray starts above its current position and not
  // above the height it was created at.
  EXPECT_TRUE(Physics::Raycast(GameObject::Find("Carrier")->transform()->position() + Vector3{0, 5, 0}, Vector3::down(), 10, hit));
  EXPECT_EQ(hit.collider, own);
}

TEST_F(ColliderTest, BouncinessAndFrictionShapeTheContact) {
  // Returns the highest point reached after the first bounce, or 0 if there was none. Each call
  // starts from an empty world.
  auto dropHeight = [&](float bounce) {
    World::Reset();
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20})->GetComponent<BoxCollider>()->SetBounciness(bounce);
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->SetBounciness(bounce);
    ball->AddComponent<Rigidbody>();
    float best = 0, lastVy = 0;
    bool bounced = false;
    for (int i = 0; i < 200; ++i) {
      Step();
      const float vy = ball->GetComponent<Rigidbody>()->velocity().y;
      // A bounce is a change from falling to rising. Heights before it are ignored, since the drop
      // itself starts at 3 and would win.
      if (lastVy < 0 && vy > 0) bounced = true;
      if (bounced) best = std::max(best, ball->transform()->position().y);
      lastVy = vy;
    }
    return best;
  };
  EXPECT_GT(dropHeight(1.0f), 2.0f);
  // A ball of radius 0.5 rests at 0.5, so 0.7 leaves room for only a slight hop.
  EXPECT_LT(dropHeight(0.0f), 0.7f);

  // Returns the speed of a block after 50 steps on a ramp tilted by 15 degrees, with the same
  // friction on both.
  auto slide = [&](float friction) {
    World::Reset();
    GameObject* ramp = MakeBox("Ramp", {0, 0, 0}, {10, 1, 40});
    ramp->transform()->SetRotation(Quaternion::Euler(-15, 0, 0));
    ramp->GetComponent<BoxCollider>()->SetFriction(friction);
    // Half the ramp's thickness plus half the block's is 0.5 + 0.5 = 1.0, so the block starts in
    // contact. Its rotation is matched below so that it lies flat.
    Rigidbody* rb = MakeBody("Block", ramp->transform()->TransformPoint({0, 1.0f, 0}), Vector3::one());
    rb->transform()->SetRotation(ramp->transform()->rotation());
    rb->GetComponent<BoxCollider>()->SetFriction(friction);
    Step(50);
    return rb->velocity().magnitude();
  };
  EXPECT_LT(slide(1.0f), 0.05f);  // tan 15 degrees is below 1: it holds
  // Without friction the slope accelerates the block at 9.81 * sin 15 degrees, about 2.5 units per
  // second squared.
  EXPECT_GT(slide(0.0f), 1.5f);
}

TEST_F(ColliderTest, MeshSkipsBadTrianglesWithALogLine) {
  // The capture has to exist before SetMesh, which writes the lines checked below.
  LogCapture log;
  const float nan = std::nanf("");
  std::vector<Vector3> v = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {nan, 0, 0}, {5, 0, 5}, {20, 0, 20}};
  // 20 indices make six triangles and two left over. Five of the six are unusable for different
  // reasons.
  std::vector<int> t = {
      0, 3, 2,    // a non-finite vertex
      0, 0, 2,    // no area
      0, 2, 99,   // index out of range
      0, -1, 2,   // negative index
      0, 1, 2,    // the good one (source triangle 4)
      0, 4, 5,    // collinear: no area
      1, 2,       // trailing indices
  };
  GameObject* go = GameObject::Create("Terrain");
  auto* mc = go->AddComponent<MeshCollider>();
  mc->SetMesh(v, t);
  EXPECT_EQ(mc->triangleCount(), 1);
  EXPECT_TRUE(log.Contains("MeshCollider on \"Terrain\": left out 5 of 6 triangles"));
  EXPECT_TRUE(log.Contains("2 trailing indices"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::down(), 10, hit));
  EXPECT_EQ(hit.collider, mc);
  // The index counts triangles in the list as it was passed in, including those left out, so
  // callers can look up their own data with it.
  EXPECT_EQ(hit.triangleIndex, 4);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // Bodies land on what is left.
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({2, 1, 2});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  Step(100);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ColliderTest, MeshWithNothingUsableHasNoShapeAndNoCrash) {
  LogCapture log;
  GameObject* go = GameObject::Create("Rubble");
  auto* mc = go->AddComponent<MeshCollider>();
  // All three corners are the same point, so the only triangle has no area and nothing remains to
  // build a shape from.
  mc->SetMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2});
  EXPECT_EQ(mc->triangleCount(), 0);
  EXPECT_TRUE(log.Contains("MeshCollider on \"Rubble\": no usable triangles"));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
  Step(3);
  // Given a good mesh later, it collides.
  mc->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}}, {0, 1, 2});
  EXPECT_TRUE(Physics::Raycast({-1, 5, -1}, Vector3::down(), 10));
}

TEST_F(ColliderTest, MeshFromSceneFields) {
  GameObject* go = GameObject::Create("Road");
  // The object is inactive while its fields are read one at a time, so vertices and triangles are
  // both in place when it is activated.
  go->SetActive(false);
  auto* mc = go->AddComponent<MeshCollider>();
  const ClassInfo* info = ClassRegistry::Find("MeshCollider");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->FindField("vertices")->read(*mc, json::parse("[[-5,1,-5],[-5,1,5],[5,1,-5],[5,1,5]]"), nullptr));
  EXPECT_TRUE(info->FindField("triangles")->read(*mc, json::parse("[0,1,2,2,1,3]"), nullptr));
  EXPECT_TRUE(info->FindField("isTrigger")->read(*mc, false, nullptr));
  go->SetActive(true);
  EXPECT_EQ(mc->triangleCount(), 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({4, 5, 4}, Vector3::down(), 10, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  // The quad is split along x + z = 0. The ray at (4, 4) is on the far side of that line, in the
  // second triangle.
  EXPECT_EQ(hit.triangleIndex, 1);
}
