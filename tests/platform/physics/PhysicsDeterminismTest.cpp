/*
 * Checks that the simulation is repeatable: the same scripted drive run twice must end in exactly
 * the same state, and a world reset must leave no bodies or settings behind. ScriptedRun builds a
 * scene, steps it with inputs computed from the step number alone, and feeds the final state and
 * the event log into a Hasher. Equal hashes then stand for equal runs, so no tolerance is
 * involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PhysicsTestUtil.h"

using namespace fr;
using namespace fr::test;

namespace {

// Bytes are folded in one after another, so the order of the Add calls matters and a difference in
// the last bit of one float changes the result. Even 0.0 and -0.0 count as different.
struct Hasher {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the exact bits
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Add(float f) { Add(&f, sizeof f); }
  // Components are added one by one, so padding in the type could never get into the hash.
  void Add(const Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Quaternion& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(const std::string& s) { Add(s.data(), s.size()); }
};

// A small drive: a car on bumpy ground steering through kinematic traffic with triggers, and a
// few crates tumbling onto it. Returns a hash of everything that moved and every event.
uint64_t ScriptedRun(float motor, int steps) {
  // The reset is done here so that calls following each other in one test all start from the same
  // world.
  World::Reset();
  MakeGround(MakeGrid(80, 80, 1.0f, [](float x, float z) { return 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f); }));
  Car car = MakeCar({0, 1.0f, -20});
  auto* carLog = car.body->gameObject()->AddComponent<EventLog>();
  std::vector<Rigidbody*> traffic;
  for (int i = 0; i < 6; ++i) {
    Rigidbody* t = MakeBody("Traffic" + std::to_string(i), {-6.0f + 2.5f * i, 0.8f, -5.0f + 3.0f * i}, {1.8f, 1.4f, 4.0f});
    t->SetIsKinematic(true);
    // As triggers the traffic boxes report the car passing through them without pushing it.
    t->GetComponent<BoxCollider>()->SetIsTrigger(true);
    traffic.push_back(t);
  }
  std::vector<Rigidbody*> crates;
  for (int i = 0; i < 5; ++i) {
    crates.push_back(MakeBody("Crate" + std::to_string(i), {0.3f * i, 4.0f + 1.2f * i, -18.0f + 0.2f * i}, {0.6f, 0.6f, 0.6f}, 30.0f));
  }
  for (int s = 0; s < steps; ++s) {
    // Time comes from the step index and not from a clock, so every run gets the same inputs.
    const float t = s * Time::fixedDeltaTime();
    car.ForEach([&](WheelCollider* w) { w->motorTorque = motor; });
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 12.0f * std::sin(t * 0.7f);
    for (size_t i = 0; i < traffic.size(); ++i) {
      // The same formula as at creation. Each box swings up to 4 units to either side of this
      // point, and adding i shifts the phase from box to box.
      const Vector3 base{-6.0f + 2.5f * i, 0.8f, -5.0f + 3.0f * i};
      traffic[i]->MovePosition(base + Vector3{4.0f * std::sin(t + i), 0, 0});
    }
    World::Get().Step(Time::fixedDeltaTime());
  }
  Hasher h;
  h.Add(car.body->transform()->position());
  h.Add(car.body->transform()->rotation());
  h.Add(car.body->velocity());
  h.Add(car.body->angularVelocity());
  car.ForEach([&](WheelCollider* w) { h.Add(w->rpm()); });
  for (Rigidbody* c : crates) {
    h.Add(c->transform()->position());
    h.Add(c->transform()->rotation());
  }
  // Guards the test itself: without contacts the event log would add nothing to the hash.
  EXPECT_GE(carLog->events.size(), 2u);  // it met the traffic
  for (const auto& e : carLog->events) h.Add(e);
  return h.h;
}

}  // namespace

class PhysicsDeterminismTest : public PhysicsTest {};

TEST_F(PhysicsDeterminismTest, TheSameRunGivesTheSameStateBitForBit) {
  const uint64_t first = ScriptedRun(300.0f, 400);
  const uint64_t second = ScriptedRun(300.0f, 400);
  EXPECT_EQ(first, second);
  // The hash does see the run: another input gives another state.
  EXPECT_NE(first, ScriptedRun(310.0f, 400));
}

TEST_F(PhysicsDeterminismTest, ResetLeavesNothingBehind) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, Vector3::one());
  rb->SetVelocity({1, 0, 0});
  Physics::SetGravity({0, -1, 0});
  Physics::IgnoreLayerCollision(3, 4);
  Step(3);
  World::Reset();
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
  // Compared exactly, since the default is assigned again and not computed.
  EXPECT_EQ(Physics::gravity().y, -9.81f);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  // And the new world works.
  Rigidbody* again = MakeBody("Box", {0, 10, 0}, Vector3::one());
  Step(10);
  EXPECT_LT(again->transform()->position().y, 10.0f);
}
