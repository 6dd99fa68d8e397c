/*
 * Runs rigid bodies through short simulations and compares the resulting speeds and poses with
 * values worked out by hand. A typical test makes a body with MakeBody, turns off gravity or
 * angular drag where they would blur the sum, applies an input, and calls Step so that the input
 * acts before the result is read. Pose setters, sleep calls and centre of mass changes are also
 * read back without a step, because they must show at once. Many expected values scale with
 * Time::fixedDeltaTime(); the worked numbers in the comments below take a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestUtil.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "support/ExpectVec.h"

using namespace fr;
using namespace fr::test;

namespace {
}  // namespace

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityAndCarriesItsObjectAndChildren) {
  Rigidbody* rb = MakeBody("Ball", {0, 10, 0}, Vector3::one());
  GameObject* child = GameObject::Create("Child", rb->transform());
  child->transform()->SetLocalPosition({0, 1, 0});
  const int n = 25;
  Step(n);
  const float dt = Time::fixedDeltaTime();
  // One engine step per fixed step, integrated velocity first: exact for these sums.
  EXPECT_NEAR(rb->velocity().y, -9.81f * dt * n, 1e-3f);
  // Speed is updated before position, so step k moves the body by g * dt * dt * k, and n steps add
  // up to n(n + 1) / 2 of those. For n = 25 that is 9.81 * 0.0004 * 325, about 1.28 m. Updating
  // position first would give n(n - 1) / 2, about 0.1 m less, which the tolerance rejects.
  const float fallen = 9.81f * dt * dt * n * (n + 1) / 2.0f;
  EXPECT_NEAR(rb->transform()->position().y, 10.0f - fallen, 1e-3f);
  EXPECT_NEAR(child->transform()->position().y, 11.0f - fallen, 1e-3f);
  EXPECT_NEAR(rb->position().y, rb->transform()->position().y, 1e-5f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // after one step, mass 2, push of 10 along x
  };
  const float dt = Time::fixedDeltaTime();
  // Force and Impulse are divided by the mass, while Force and Acceleration are scaled by the step
  // length, so the four modes give 0.1, 0.2, 5 and 10 m/s.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * dt},
      {ForceMode::Acceleration, 10.0f * dt},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    // Clears out the previous case's box, which would otherwise overlap the new one at the origin
    // and push it.
    World::Reset();
    Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one(), 2.0f);
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
    // Forces last one step only.
    const float v = rb->velocity().x;
    Step();
    EXPECT_NEAR(rb->velocity().x, v, 1e-4f);
  }
}

TEST_F(RigidbodyTest, ForceAtAPointSpinsTheBodyAndPointVelocityFollows) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one(), 1.0f);
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  // Pushing +x at the front (+z) turns it about +y.
  rb->AddForceAtPosition({1, 0, 0}, {0, 0, 0.5f}, ForceMode::Impulse);
  Step();
  const Vector3 w = rb->angularVelocity();
  // The angular impulse is (0, 0, 0.5) x (1, 0, 0) = (0, 0.5, 0). A solid unit cube of mass 1 has
  // inertia 1/6, so about 3 rad/s is expected; the bound mainly fixes the sign and rough size.
  EXPECT_GT(w.y, 0.5f);
  EXPECT_NEAR(w.x, 0.0f, 1e-4f);
  EXPECT_NEAR(w.z, 0.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  const Vector3 p = rb->worldCenterOfMass() + Vector3{0, 0, 1};
  // One unit ahead of the centre, a spin of 3 rad/s about y adds 3 m/s along x to the linear 1
  // m/s.
  ExpectVec(rb->GetPointVelocity(p), rb->velocity() + Vector3::Cross(w, {0, 0, 1}));
}

TEST_F(RigidbodyTest, TorqueModes) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, {1, 2, 3}, 3.0f);
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  rb->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
  Step();
  ExpectVec(rb->angularVelocity(), {0, 2, 0});
  const float iy = rb->inertiaTensor().y;
  EXPECT_NEAR(iy, 3.0f * (1 + 9) / 12.0f, 1e-3f);  // a solid 1 x 2 x 3 box about y
  // Removes the spin left by the first half, so that the impulse is measured from rest.
  rb->SetAngularVelocity(Vector3::zero());
  // Unlike the velocity change above, an impulse is divided by the inertia: 2 / 2.5 = 0.8 rad/s.
  rb->AddTorque({0, 2, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 2.0f / iy, 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeWorldAxes) {
  Rigidbody* rb = MakeBody("Box", {0, 5, 0}, Vector3::one());
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The y part conflicts with the frozen axis and must be dropped, while the x part has to
  // survive: ten steps at 1 m/s cover 0.2 m.
  rb->SetVelocity({1, 3, 0});
  rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
  // Applied off centre, so it carries both a push along the free z axis and a torque that the
  // frozen rotation must absorb.
  rb->AddForceAtPosition({0, 0, 10}, {0.5f, 5.5f, 0}, ForceMode::Impulse);
  Step(10);
  EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
  ExpectVec(rb->angularVelocity(), Vector3::zero(), 1e-6f);
  EXPECT_TRUE(Quaternion::Approx(rb->rotation(), Quaternion::identity()));
  EXPECT_GT(rb->transform()->position().x, 0.1f);  // the free axes still move
  rb->SetConstraints(RigidbodyConstraints::None);
  Step(5);
  EXPECT_LT(rb->transform()->position().y, 5.0f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one());
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Step();
  // Writes the transform behind the body's back; the next step has to adopt this pose first and
  // then integrate from it, ending at 100.02.
  rb->transform()->SetPosition({100, 0, 0});
  Step();
  EXPECT_NEAR(rb->transform()->position().x, 100.0f + 1.0f * Time::fixedDeltaTime(), 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
  // Through the body's own setter, and rotation too.
  rb->SetRotation(Quaternion::Euler(0, 90, 0));
  rb->SetPosition({-5, 0, 0});
  // Read before the next Step: the body's setters must reach the transform immediately.
  EXPECT_NEAR(rb->transform()->position().x, -5.0f, 1e-5f);
  EXPECT_TRUE(Quaternion::Approx(rb->transform()->rotation(), Quaternion::Euler(0, 90, 0)));
  Step();
  EXPECT_NEAR(rb->position().x, -5.0f + Time::fixedDeltaTime(), 1e-4f);
}

TEST_F(RigidbodyTest, KinematicMovesPushDynamicBodiesAndReportVelocity) {
  // Without gravity the free box stays at the pusher's height, in its path.
  Physics::SetGravity(Vector3::zero());
  Rigidbody* pusher = MakeBody("Pusher", {0, 0, 0}, Vector3::one());
  pusher->SetIsKinematic(true);
  Rigidbody* box = MakeBody("Box", {3, 0, 0}, Vector3::one());
  const float dt = Time::fixedDeltaTime();
  for (int i = 1; i <= 100; ++i) {
    // The target advances 0.05 m per step, which the body must report as 0.05 / 0.02 = 2.5 m/s
    // although no velocity was set.
    pusher->MovePosition({0.05f * i, 0, 0});
    Step();
  }
  EXPECT_NEAR(pusher->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(pusher->velocity().x, 0.05f / dt, 1e-2f);
  EXPECT_GT(box->transform()->position().x, 5.5f);  // shoved ahead, never through
  // Kinematic bodies ignore forces and gravity.
  Physics::SetGravity({0, -9.81f, 0});
  pusher->AddForce({0, 1000, 0}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_NEAR(pusher->transform()->position().y, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, SwitchingKinematicFreezesAndReleases) {
  Rigidbody* rb = MakeBody("Box", {0, 10, 0}, Vector3::one());
  Step(10);
  // Drops the speed gained while falling, so that the later descent can come from gravity after
  // the release alone.
  rb->SetVelocity(Vector3::zero());
  rb->SetIsKinematic(true);
  const float y = rb->transform()->position().y;
  Step(20);
  EXPECT_NEAR(rb->transform()->position().y, y, 1e-6f);
  rb->SetIsKinematic(false);
  Step(5);
  // Five steps from rest fall 9.81 * 0.0004 * 15, about 0.06 m, well past the margin.
  EXPECT_LT(rb->transform()->position().y, y - 0.01f);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromCollidersUnlessSet) {
  GameObject* go = GameObject::Create("Body");
  // This collider exists before the body is added and Back comes after it, so both orders of
  // construction have to feed the centre of mass.
  GameObject* front = MakeBox("Front", {0, 0, 2}, Vector3::one(), go->transform());
  auto* rb = go->AddComponent<Rigidbody>();
  ExpectVec(rb->centerOfMass(), {0, 0, 2});
  MakeBox("Back", {0, 0, -2}, Vector3::one(), go->transform());
  ExpectVec(rb->centerOfMass(), {0, 0, 0});
  rb->SetCenterOfMass({0, -0.5f, 0});
  MakeBox("Top", {0, 3, 0}, {1, 1, 1}, go->transform());
  ExpectVec(rb->centerOfMass(), {0, -0.5f, 0});  // kept when colliders change
  front->GetComponent<BoxCollider>()->SetEnabled(false);
  ExpectVec(rb->centerOfMass(), {0, -0.5f, 0});
  ExpectVec(rb->worldCenterOfMass(), {0, -0.5f, 0});
  // Returns to the derived centre. Front is disabled and no longer counts, which leaves the mean
  // of (0, 0, -2) and (0, 3, 0).
  rb->ResetCenterOfMass();
  ExpectVec(rb->centerOfMass(), {0, 1.5f, -1.0f}, 1e-3f);  // Back and Top, equal volumes
  // The object's pose does not jump when the centre of mass moves.
  ExpectVec(rb->transform()->position(), Vector3::zero());
  rb->SetUseGravity(false);
  Step(3);
  ExpectVec(rb->transform()->position(), Vector3::zero());
}

TEST_F(RigidbodyTest, DragSlowsAndGravityCanBeSwitchedOff) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one());
  rb->SetUseGravity(false);
  rb->SetDrag(5.0f);
  rb->SetVelocity({10, 0, 0});
  Step();
  // One step multiplies the speed by 1 - 5 * 0.02 = 0.9, giving 9 m/s. After 51 steps in total
  // about 0.05 m/s is left, under the bound below.
  EXPECT_NEAR(rb->velocity().x, 10.0f * (1.0f - 5.0f * Time::fixedDeltaTime()), 1e-4f);
  Step(50);
  EXPECT_LT(rb->velocity().x, 0.1f);
  EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCapped) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one());
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity({0, 50, 0});
  Step();
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-3f);
  rb->SetMaxAngularVelocity(100);
  // Set again because the step above already cut the spin to the default limit of 7; raising the
  // limit does not bring the lost speed back.
  rb->SetAngularVelocity({0, 50, 0});
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 50.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepsWhenAskedAndWakesOnAForce) {
  Rigidbody* rb = MakeBody("Box", {0, 10, 0}, Vector3::one());
  // Gets the body falling first, so that Sleep has to stop a moving body.
  Step();
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  const float y = rb->transform()->position().y;
  Step(10);
  EXPECT_NEAR(rb->transform()->position().y, y, 1e-6f);
  // The push is upward but far weaker than the weight of 9.81, so it serves to wake the body,
  // which then sinks.
  rb->AddForce({0, 1, 0});
  EXPECT_FALSE(rb->IsSleeping());
  Step(3);
  EXPECT_LT(rb->transform()->position().y, y);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepOnItsOwn) {
  MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // The floor's top is at y = 0 and the box is one unit high, so it starts exactly at rest on it.
  Rigidbody* rb = MakeBody("Box", {0, 0.5f, 0}, Vector3::one());
  Step(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, InterpolatedPoseRunsBetweenTheLastTwoSteps) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one());
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Step();
  const float x1 = rb->transform()->position().x;
  Step();
  const float x2 = rb->transform()->position().x;
  Vector3 p;
  Quaternion q;
  // The factor 0 means the pose after the earlier step and 1 the pose after the latest: here 0.02
  // and 0.04, with 0.03 halfway.
  rb->InterpolatedPose(0.0f, p, q);
  EXPECT_NEAR(p.x, x1, 1e-6f);
  rb->InterpolatedPose(0.5f, p, q);
  EXPECT_NEAR(p.x, (x1 + x2) / 2, 1e-6f);
  rb->InterpolatedPose(1.0f, p, q);
  EXPECT_NEAR(p.x, x2, 1e-6f);
  // A teleport does not smear across the jump.
  rb->SetPosition({50, 0, 0});
  rb->InterpolatedPose(0.0f, p, q);
  EXPECT_NEAR(p.x, 50.0f, 1e-6f);
}

TEST_F(RigidbodyTest, SceneFieldsConfigureTheBody) {
  GameObject* go = GameObject::Create("Crate");
  // The fields are read while the object is inactive, as a scene load would do it, and must take
  // effect once it is activated below.
  go->SetActive(false);
  go->AddComponent<BoxCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  const ClassInfo* info = ClassRegistry::Find("Rigidbody");
  ASSERT_NE(info, nullptr);
  const std::pair<const char*, json> fields[] = {
      {"mass", 4.0},
      {"useGravity", false},
      {"constraints", RigidbodyConstraints::FreezeRotation},
      {"centerOfMass", json::array({0, -1, 0})},
      {"drag", 0.5},
  };
  for (auto& [name, value] : fields) {
    const FieldInfo* f = info->FindField(name);
    // Stops the test before a missing field would be dereferenced.
    ASSERT_NE(f, nullptr) << name;
    EXPECT_TRUE(f->read(*rb, value, nullptr)) << name;
  }
  go->SetActive(true);
  EXPECT_FLOAT_EQ(rb->mass(), 4.0f);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  ExpectVec(rb->centerOfMass(), {0, -1, 0});
  Step(5);
  EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-6f);
  for (const char* name : {"isKinematic", "angularDrag", "maxAngularVelocity", "interpolation"}) {
    EXPECT_NE(info->FindField(name), nullptr) << name;
  }
}

TEST_F(RigidbodyTest, NonFiniteInputIsRefusedWithALogLine) {
  // Must be alive before the bad calls, since it counts the lines they log.
  LogCapture log;
  Rigidbody* rb = MakeBody("Crate", {0, 0, 0}, Vector3::one());
  rb->SetUseGravity(false);
  const float nan = std::nanf("");
  rb->AddForce({nan, 0, 0});
  rb->SetVelocity({0, nan, 0});
  rb->SetPosition({nan, 0, 0});
  // Zero is finite but still refused as a mass, so the body keeps the 1 it had.
  rb->SetMass(0);
  Step(3);
  EXPECT_TRUE(rb->transform()->position().IsFinite());
  ExpectVec(rb->transform()->position(), Vector3::zero());
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  // Four refused calls, so at least four lines, and they must name the object.
  EXPECT_GE(log.Count("Rigidbody on \"Crate\""), 4);
}
