// Physics step cost of a stage-like scene: a taxi-like car on four ray-cast wheels driving over a
// triangle-mesh ground (12,000 triangles), through 40 kinematic traffic cars with trigger
// volumes (every fourth one a big car with three bumper triggers), moved every frame like the
// waypoint mover moves them.
//   BM_PhysicsFrame/N     one world frame with one fixed step (the traffic moved first)
//   BM_PhysicsStepOnly/N  the physics step alone
//   N = 0: everything on the default layer, so the traffic's triggers, resting on the ground,
//          overlap the ground mesh all the time; N = 1: ground and traffic on layers that ignore
//          each other.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;

namespace {

constexpr int kGroundLayer = 8;
constexpr int kTrafficLayer = 9;

float Height(float x, float z) { return 0.4f * std::sin(x * 0.05f) + 0.3f * std::cos(z * 0.07f); }

class TriggerCounter : public Behaviour {
 public:
  int hits = 0;
  void OnTriggerEnter(Collider*) override { ++hits; }
};

struct Scene {
  Rigidbody* taxi = nullptr;
  std::vector<WheelCollider*> wheels;
  std::vector<Transform*> traffic;
  TriggerCounter* counter = nullptr;
  int frame = 0;

  // separateLayers: the ground and the traffic on layers that ignore each other, so the
  // traffic's triggers are not tested against the ground mesh.
  void Build(bool separateLayers = false) {
    World::Reset();
    Log::SetStderr(false);
    if (separateLayers) Physics::IgnoreLayerCollision(kGroundLayer, kTrafficLayer);
    // Ground: 120 x 50 cells of 2 m, two triangles each.
    const int nx = 120, nz = 50;
    const float cell = 2.0f;
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int j = 0; j <= nz; ++j) {
      for (int i = 0; i <= nx; ++i) {
        const float x = (i - nx / 2) * cell, z = (j - nz / 2) * cell;
        v.push_back({x, Height(x, z), z});
      }
    }
    for (int j = 0; j < nz; ++j) {
      for (int i = 0; i < nx; ++i) {
        const int a = j * (nx + 1) + i;
        t.insert(t.end(), {a, a + nx + 1, a + 1, a + 1, a + nx + 1, a + nx + 2});
      }
    }
    GameObject* ground = GameObject::Create("Terrain");
    ground->SetTag("Terrain");
    ground->SetLayer(kGroundLayer);
    ground->AddComponent<MeshCollider>()->SetMesh(v, t);

    GameObject* car = GameObject::Create("Taxi");
    car->transform()->SetPosition({0, Height(0, 0) + 0.6f, 0});
    auto* box = car->AddComponent<BoxCollider>();
    box->SetCenter({0, 0.55f, 0});
    box->SetSize({1.8f, 0.7f, 4.2f});
    taxi = car->AddComponent<Rigidbody>();
    taxi->SetMass(1200);
    taxi->SetCenterOfMass({0, 0.1f, 0});
    counter = car->AddComponent<TriggerCounter>();
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    const Vector3 spots[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = GameObject::Create(names[i], car->transform());
      w->transform()->SetLocalPosition(spots[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.35f;
      wheels.push_back(wc);
    }

    GameObject* root = GameObject::Create("Traffic");
    for (int i = 0; i < 40; ++i) {
      GameObject* c = GameObject::Create("Car" + std::to_string(i), root->transform());
      c->SetLayer(kTrafficLayer);
      c->SetTag(i % 4 == 0 ? "NpcBigCar" : "NpcSmallCar");
      auto* rb = c->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
      auto* b = c->AddComponent<BoxCollider>();
      b->SetIsTrigger(true);
      b->SetCenter({0, 0.8f, 0});
      b->SetSize({2.0f, 1.6f, 4.5f});
      if (i % 4 == 0) {
        const char* bumpers[3] = {"FrontBC", "BackBC", "LeftRightBC"};
        const Vector3 at[3] = {{0, 0.8f, 2.6f}, {0, 0.8f, -2.6f}, {0, 0.8f, 0}};
        const Vector3 size[3] = {{2.0f, 1.4f, 0.6f}, {2.0f, 1.4f, 0.6f}, {2.4f, 1.4f, 4.0f}};
        for (int k = 0; k < 3; ++k) {
          GameObject* bc = GameObject::Create(bumpers[k], c->transform());
          bc->SetLayer(kTrafficLayer);
          bc->transform()->SetLocalPosition(at[k]);
          auto* bb = bc->AddComponent<BoxCollider>();
          bb->SetIsTrigger(true);
          bb->SetSize(size[k]);
        }
      }
      traffic.push_back(c->transform());
    }
    MoveTraffic();
    for (int i = 0; i < 50; ++i) World::Get().Step(Time::fixedDeltaTime());  // settle
  }

  // Traffic lanes criss-crossing the taxi's circle, moved by their transforms.
  void MoveTraffic() {
    const float time = frame * Time::fixedDeltaTime();
    for (size_t i = 0; i < traffic.size(); ++i) {
      const float lane = -36.0f + 2.0f * static_cast<float>(i);
      const float s = std::fmod(time * 8.0f + 13.0f * static_cast<float>(i), 180.0f) - 90.0f;
      const bool alongX = i % 2 == 0;
      const float x = alongX ? s * 0.6f : lane, z = alongX ? lane : s * 0.25f;
      traffic[i]->SetPositionAndRotation({x, Height(x, z), z}, Quaternion::Euler(0, alongX ? 90.0f : 0.0f, 0));
    }
  }

  void Drive() {
    for (size_t i = 0; i < wheels.size(); ++i) {
      wheels[i]->motorTorque = 300.0f;
      if (i < 2) wheels[i]->steerAngle = 8.0f;
    }
    // Keep it near the middle, as the taxi engine keeps the taxi on its path.
    if (taxi->velocity().magnitude() > 10.0f) taxi->SetVelocity(taxi->velocity().normalized() * 10.0f);
    ++frame;
    MoveTraffic();
  }
};

void BM_PhysicsFrame(benchmark::State& state) {
  Scene scene;
  scene.Build(state.range(0) != 0);
  for (auto _ : state) {
    scene.Drive();
    World::Get().Step(Time::fixedDeltaTime());
  }
  state.counters["triggerHits"] = scene.counter->hits;
  state.counters["taxiGrounded"] = scene.wheels[0]->isGrounded();
  state.counters["taxiX"] = scene.taxi->transform()->position().x;
  state.counters["taxiZ"] = scene.taxi->transform()->position().z;
  World::Reset();
}
BENCHMARK(BM_PhysicsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOnly(benchmark::State& state) {
  Scene scene;
  scene.Build(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    scene.Drive();
    state.ResumeTiming();
    PhysicsWorld::Get().Step(Time::fixedDeltaTime());
  }
  World::Reset();
}
BENCHMARK(BM_PhysicsStepOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GroundRaycast(benchmark::State& state) {
  Scene scene;
  scene.Build();
  RaycastHit hit;
  float x = -100.0f;
  for (auto _ : state) {
    x = x > 100.0f ? -100.0f : x + 0.37f;
    benchmark::DoNotOptimize(Physics::Raycast({x, 50.0f, 7.0f}, Vector3::down(), Mathf::Infinity, hit));
  }
  World::Reset();
}
BENCHMARK(BM_GroundRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
