#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestUtil.h"
#include "platform/scene/ClassRegistry.h"

using namespace fr;
using namespace fr::test;

namespace {

float Flat(float, float) { return 0.0f; }

constexpr int kGroundLayer = 8;

// Ground height straight below a point, from the ground itself.
float GroundBelow(const Vector3& p) {
  RaycastHit hit;
  return Physics::Raycast({p.x, 1000.0f, p.z}, Vector3::down(), 2000.0f, hit, 1 << kGroundLayer) ? hit.point.y : -1e9f;
}

MeshCollider* MakeRoad(const GridMesh& mesh) {
  MeshCollider* m = MakeGround(mesh);
  m->gameObject()->SetLayer(kGroundLayer);
  return m;
}

struct Trace {
  std::vector<float> y, vy, speed;
  float minClearance = 1e9f;

  // How far one step's change of a value departs from the changes around it, after the first
  // second: a kick shows as one step unlike its neighbours, a hill as steady change.
  static float Kink(const std::vector<float>& v) {
    float worst = 0;
    for (size_t i = 51; i + 1 < v.size(); ++i) worst = std::max(worst, std::fabs(v[i + 1] - 2 * v[i] + v[i - 1]));
    return worst;
  }
  float kinkY() const { return Kink(vy); }
  float kinkSpeed() const { return Kink(speed); }
};

// Drives the car for `frames` steps and records how it goes; `during` runs before each step.
Trace Record(Car& car, int frames, const std::function<void(int)>& during = nullptr) {
  Trace t;
  for (int i = 0; i < frames; ++i) {
    if (during) during(i);
    World::Get().Step(Time::fixedDeltaTime());
    const Vector3 p = car.body->transform()->position();
    const Vector3 v = car.body->velocity();
    t.y.push_back(p.y);
    t.vy.push_back(v.y);
    t.speed.push_back(v.magnitude());
    // The lowest corner of the car body above the ground beneath it.
    for (const Vector3 corner : {Vector3{-0.9f, 0.2f, 2.1f}, Vector3{0.9f, 0.2f, 2.1f}, Vector3{-0.9f, 0.2f, -2.1f},
                                 Vector3{0.9f, 0.2f, -2.1f}}) {
      const Vector3 w = car.body->transform()->TransformPoint(corner);
      t.minClearance = std::min(t.minClearance, w.y - GroundBelow(w));
    }
  }
  return t;
}

}  // namespace

class WheelColliderTest : public PhysicsTest {};

TEST_F(WheelColliderTest, ParkedWithBrakesOnStaysStill) {
  struct Case {
    const char* what;
    std::function<float(float, float)> ground;
    bool frontOnly;
  };
  const Case cases[] = {
      {"flat, all brakes", Flat, false},
      {"flat, front brakes", Flat, true},
      {"8% up the slope", [](float, float z) { return 0.08f * z; }, false},
      {"8% across the slope", [](float x, float) { return 0.08f * x; }, false},
      {"6% diagonal, front brakes", [](float x, float z) { return 0.04f * x + 0.045f * z; }, true},
  };
  for (const Case& c : cases) {
    World::Reset();
    MakeRoad(MakeGrid(60, 60, 0.5f, c.ground));
    Car car = MakeCar({0.2f, c.ground(0.2f, 0.3f) + 0.6f, 0.3f});
    car.ForEach([&](WheelCollider* w) { w->brakeTorque = (c.frontOnly && w->name()[0] == 'R') ? 0.0f : 100000.0f; });
    // Settle, then watch for five seconds, keeping the body awake so the wheels must hold it.
    Record(car, 75, [&](int) { car.body->WakeUp(); });
    const Vector3 start = car.body->transform()->position();
    float maxVy = 0;
    Record(car, 250, [&](int) {
      car.body->WakeUp();
      maxVy = std::max(maxVy, std::fabs(car.body->velocity().y));
    });
    const Vector3 moved = car.body->transform()->position() - start;
    EXPECT_LT(moved.magnitude(), 0.01f) << c.what;
    EXPECT_LT(maxVy, 0.005f) << c.what;
    car.ForEach([&](WheelCollider* w) { EXPECT_TRUE(w->isGrounded()) << c.what << " " << w->name(); });
  }
}

TEST_F(WheelColliderTest, RestsOnItsSuspensionAtTheTargetPoint) {
  MakeRoad(MakeGrid(20, 20, 1.0f, Flat));
  Car car = MakeCar({0, 0.7f, 0});
  Record(car, 150);
  EXPECT_TRUE(car.body->IsSleeping());
  // Weight shared evenly (the centre of mass is in the middle), at half travel.
  float total = 0;
  car.ForEach([&](WheelCollider* w) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(w->suspensionExtension(), 0.15f, 0.005f);
    EXPECT_NEAR(w->sprungMass(), 300.0f, 1.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->name(), "Ground");
    total += hit.force;
  });
  EXPECT_NEAR(total, 1200.0f * 9.81f, 20.0f);
  EXPECT_NEAR(car.body->transform()->position().y, 0.5f, 0.005f);
}

TEST_F(WheelColliderTest, TakesAWeightShareByWhereTheCentreOfMassIs) {
  MakeRoad(MakeGrid(20, 20, 1.0f, Flat));
  Car car = MakeCar({0, 0.6f, 0});
  car.body->SetCenterOfMass({0, 0.1f, 0.675f});  // a quarter of the wheelbase forward
  Record(car, 100);
  EXPECT_NEAR(car.wheels[0]->sprungMass(), 450.0f, 5.0f);
  EXPECT_NEAR(car.wheels[2]->sprungMass(), 150.0f, 5.0f);
  EXPECT_LT(Quaternion::Angle(car.body->rotation(), Quaternion::identity()), 0.5f);  // still level
}

TEST_F(WheelColliderTest, TinyTrianglesDriveLikeOneBigPlane) {
  // The same 10% slope as two big triangles and as thousands of small ones, crossed at an angle
  // to the triangle edges: the runs must match.
  auto slope = [](float, float z) { return 0.1f * z; };
  auto run = [&](int cells) {
    World::Reset();
    MakeRoad(MakeGrid(cells, cells, 120.0f / cells, slope));
    Car car = MakeCar({-15, slope(0, -50) + 0.55f, -50}, Quaternion::Euler(0, 25, 0));
    car.ForEach([](WheelCollider* w) { w->motorTorque = 300.0f; });
    return Record(car, 300);
  };
  const Trace big = run(1);
  const Trace small = run(200);  // 0.6 m cells: 80,000 triangles
  ASSERT_EQ(big.y.size(), small.y.size());
  float dy = 0, dv = 0;
  for (size_t i = 0; i < big.y.size(); ++i) {
    dy = std::max(dy, std::fabs(big.y[i] - small.y[i]));
    dv = std::max(dv, std::fabs(big.speed[i] - small.speed[i]));
  }
  EXPECT_LT(dy, 0.002f);
  EXPECT_LT(dv, 0.01f);
  EXPECT_GT(small.speed.back(), 8.0f);  // it did climb
  EXPECT_LT(small.kinkY(), 0.002f);
  EXPECT_LT(small.kinkSpeed(), 0.002f);
  EXPECT_GT(small.minClearance, 0.2f);
}

TEST_F(WheelColliderTest, DrivesOverRollingGroundWithoutSpikes) {
  // Hills sampled by small triangles: every edge is a small crease.
  auto hills = [](float x, float z) { return 1.5f * std::sin(z / 18.0f) + 0.8f * std::sin(x / 11.0f) + 0.05f * z; };
  MakeRoad(MakeGrid(200, 400, 0.6f, hills));
  Car car = MakeCar({0, hills(0, -100) + 0.6f, -100}, Quaternion::Euler(0, 10, 0));
  car.ForEach([](WheelCollider* w) { w->motorTorque = 250.0f; });
  int airborne = 0;
  const Trace t = Record(car, 500, [&](int i) {
    if (i > 50) {
      car.ForEach([&](WheelCollider* w) { airborne += w->isGrounded() ? 0 : 1; });
    }
  });
  EXPECT_GT(t.speed.back(), 10.0f);
  EXPECT_GT(t.minClearance, 0.15f);  // never below the ground, never scraping it
  EXPECT_EQ(airborne, 0);
  // Vertical motion follows the hills smoothly; the creases between triangles barely show.
  EXPECT_LT(t.kinkY(), 0.02f);
  EXPECT_LT(t.kinkSpeed(), 0.01f);
}

TEST_F(WheelColliderTest, LandsFromADropWithoutSinking) {
  MakeRoad(MakeGrid(40, 40, 0.5f, Flat));
  Car car = MakeCar({0, 3.0f, 0});
  car.ForEach([](WheelCollider* w) { w->spring = 15000.0f; });  // soft, so it bottoms out
  const Trace t = Record(car, 200);
  EXPECT_GT(t.minClearance, 0.05f);
  EXPECT_NEAR(t.y.back(), 0.5f, 0.01f);
  EXPECT_LT(std::fabs(t.vy.back()), 0.01f);
}

TEST_F(WheelColliderTest, MotorDrivesBrakesStopAndSlipsShowIt) {
  MakeRoad(MakeGrid(20, 200, 2.0f, Flat));
  Car car = MakeCar({0, 0.55f, -150});
  car.ForEach([](WheelCollider* w) { w->motorTorque = 400.0f; });
  Record(car, 250);
  const float speed = car.body->velocity().z;
  EXPECT_NEAR(speed, 1600.0f / 0.35f / 1200.0f * 5.0f, 0.6f);  // about a = F / m for five seconds
  EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.01f);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.01f);
  EXPECT_NEAR(car.wheels[0]->rpm(), speed / 0.35f * 60.0f / (2.0f * Mathf::PI), 1.0f);
  EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-3f);

  // Full brakes lock the wheels: the car slides to a stop on the sliding grip (the forward
  // curve's asymptote, half the load) in about v^2 / (2 * 0.5 g).
  const float z0 = car.body->transform()->position().z;
  bool locked = false;
  car.ForEach([](WheelCollider* w) {
    w->motorTorque = 0.0f;
    w->brakeTorque = 100000.0f;
  });
  Record(car, 5, nullptr);
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  locked = hit.forwardSlip > 1.0f && car.wheels[0]->rpm() == 0.0f;
  EXPECT_TRUE(locked);
  Record(car, 300);  // to a stop, then the nose-dive rocks back and settles
  const float stop = car.body->transform()->position().z - z0;
  const float expected = speed * speed / (2.0f * 0.5f * 9.81f);
  EXPECT_NEAR(stop, expected, 0.1f * expected);
  EXPECT_LT(car.body->velocity().magnitude(), 0.01f);

  // Far more torque than grip: the wheels spin faster than the ground goes by.
  car.ForEach([](WheelCollider* w) {
    w->brakeTorque = 0.0f;
    w->motorTorque = 20000.0f;
  });
  Record(car, 10);
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, -1.0f);
}

TEST_F(WheelColliderTest, SteeringTurnsTheCarToTheRight) {
  MakeRoad(MakeGrid(100, 100, 2.0f, Flat));
  Car car = MakeCar({0, 0.55f, 0});
  car.ForEach([](WheelCollider* w) { w->motorTorque = 150.0f; });
  Record(car, 100);
  car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 15.0f;
  Record(car, 200);
  const float yaw = car.body->transform()->eulerAngles().y;
  EXPECT_GT(yaw, 30.0f);
  EXPECT_LT(yaw, 200.0f);
  EXPECT_GT(car.body->transform()->position().x, 2.0f);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  const Vector3 heading = car.body->transform()->forward();
  EXPECT_NEAR(Vector3::SignedAngle(heading, hit.forwardDir, Vector3::up()), 15.0f, 1.0f);
  // The drawn wheel turns with the steering and rolls.
  Vector3 pos;
  Quaternion rot;
  car.wheels[0]->GetWorldPose(pos, rot);
  EXPECT_NEAR(Vector3::SignedAngle(heading, rot * Vector3::right(), Vector3::up()), 105.0f, 1.0f);
}

TEST_F(WheelColliderTest, GripFollowsTheFrictionCurveStiffness) {
  // Parked across a 30 degree slope with the brakes on: full grip holds it, a third slides.
  auto steep = [](float x, float) { return std::tan(30.0f * Mathf::Deg2Rad) * x; };
  auto slid = [&](float stiffness) {
    World::Reset();
    MakeRoad(MakeGrid(60, 60, 1.0f, steep));
    Car car = MakeCar({0, 0.9f, 0}, Quaternion::Euler(0, 0, 30));
    car.ForEach([&](WheelCollider* w) {
      w->brakeTorque = 100000.0f;
      w->sidewaysFriction.stiffness = stiffness;
    });
    Record(car, 50);
    const Vector3 start = car.body->transform()->position();
    Record(car, 100, [&](int) { car.body->WakeUp(); });
    return (car.body->transform()->position() - start).magnitude();
  };
  EXPECT_LT(slid(1.0f), 0.02f);
  EXPECT_GT(slid(0.3f), 0.5f);
}

TEST_F(WheelColliderTest, InTheAirItHangsAtFullTravel) {
  MakeRoad(MakeGrid(10, 10, 1.0f, Flat));
  Car car = MakeCar({0, 20, 0});
  Record(car, 2);
  WheelCollider* w = car.wheels[0];
  EXPECT_FALSE(w->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(w->GetGroundHit(hit));
  EXPECT_FLOAT_EQ(w->suspensionExtension(), 0.3f);
  Vector3 pos;
  Quaternion rot;
  w->GetWorldPose(pos, rot);
  const Vector3 anchor = w->transform()->position();
  EXPECT_NEAR((anchor - pos).magnitude(), 0.3f, 1e-4f);
  EXPECT_TRUE(Vector3::Approx(w->up(), car.body->transform()->up()));
  // Spinning in the air with a motor, stopped by the brake.
  w->motorTorque = 50.0f;
  Record(car, 5);
  EXPECT_GT(w->rpm(), 10.0f);
  w->motorTorque = 0.0f;
  w->brakeTorque = 1000.0f;
  Record(car, 5);
  EXPECT_FLOAT_EQ(w->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, SceneFieldsConfigureTheWheel) {
  GameObject* go = GameObject::Create("FL");
  go->SetActive(false);
  auto* w = go->AddComponent<WheelCollider>();
  const ClassInfo* info = ClassRegistry::Find("WheelCollider");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->FindField("radius")->read(*w, 0.4, nullptr));
  EXPECT_TRUE(info->FindField("suspensionDistance")->read(*w, 0.2, nullptr));
  EXPECT_TRUE(info->FindField("sidewaysFriction")->read(*w, json{{"stiffness", 2.0}, {"extremumSlip", 0.3}}, nullptr));
  EXPECT_FALSE(info->FindField("forwardFriction")->read(*w, json{{"stiffness", "stiff"}}, nullptr));
  EXPECT_FLOAT_EQ(w->radius, 0.4f);
  EXPECT_FLOAT_EQ(w->sidewaysFriction.stiffness, 2.0f);
  EXPECT_FLOAT_EQ(w->sidewaysFriction.extremumSlip, 0.3f);
  EXPECT_FLOAT_EQ(w->sidewaysFriction.asymptoteValue, 0.75f);  // untouched keys keep their values
  EXPECT_FLOAT_EQ(w->forwardFriction.stiffness, 1.0f);
  for (const char* name : {"center", "spring", "damper", "targetPosition", "mass", "motorTorque", "brakeTorque", "steerAngle"}) {
    EXPECT_NE(info->FindField(name), nullptr) << name;
  }
  const WheelFrictionCurve curve = WheelFrictionCurve::ForwardDefault();
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 0.5f);
  EXPECT_GT(curve.Evaluate(0.6f), 0.5f);
  EXPECT_LT(curve.Evaluate(0.6f), 1.0f);
}

TEST_F(WheelColliderTest, AWheelWithoutABodyDoesNothing) {
  MakeRoad(MakeGrid(10, 10, 1.0f, Flat));
  GameObject* go = GameObject::Create("Loose");
  go->transform()->SetPosition({0, 0.3f, 0});
  auto* w = go->AddComponent<WheelCollider>();
  Step(5);
  EXPECT_FALSE(w->isGrounded());
  EXPECT_EQ(w->attachedRigidbody(), nullptr);
  // Put under a body it starts working.
  Car car = MakeCar({0, 0.55f, 0});
  go->transform()->SetParent(car.body->transform());
  go->transform()->SetLocalPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(w->attachedRigidbody(), car.body);
  EXPECT_TRUE(w->isGrounded());
}

// Fast forward (the time scale raised, the fixed step raised with it, as the taxi's
// SetTimeScale does) must not make the physics coarser: the step is split so that no step is
// longer than at normal speed, and the car drops onto its wheels and rests as it does at 1x.
TEST_F(WheelColliderTest, AFasterTimeScaleStillLandsAndRestsOnTheWheels) {
  for (float scale : {1.0f, 4.0f, 20.0f}) {
    World::Reset();
    Time::SetTimeScale(scale);
    Time::SetFixedDeltaTime(0.02f * scale);
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.02f, 1e-6f) << scale;
    MakeRoad(MakeGrid(60, 60, 1.0f, Flat));
    Car car = MakeCar({0, 12.0f, 0});
    float lowest = 1e9f;
    for (int frame = 0; frame < 150; ++frame) {
      World::Get().Step(0.02f);  // 50 real frames a second
      lowest = std::min(lowest, car.body->transform()->position().y);
    }
    EXPECT_GT(lowest, 0.2f) << "x" << scale << ": the body went into the ground";
    EXPECT_NEAR(car.body->transform()->position().y, 0.5f, 0.01f) << "x" << scale;
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f) << "x" << scale;
    car.ForEach([&](WheelCollider* w) { EXPECT_TRUE(w->isGrounded()) << "x" << scale << " " << w->name(); });
  }
  Time::SetTimeScale(1.0f);
  Time::SetFixedDeltaTime(0.02f);
}
