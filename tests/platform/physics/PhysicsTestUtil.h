/*
 * Shared helpers for the physics tests: a fixture that empties the world around each test and
 * advances it in fixed steps, a behaviour that records contacts, and builders for boxes, bodies,
 * mesh ground and a car. The builders add objects to the current world and return plain pointers
 * into it, so these must not be used after World::Reset. MakeBody builds on MakeBox, and
 * MakeGround takes the mesh made by MakeGrid or one written out by hand.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace fr::test {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Reset(); }
  void TearDown() override { World::Reset(); }
  // One frame of exactly one fixed step.
  static void Step(int frames = 1) {
    // Each pass advances the world by exactly one fixed step length, so the argument can be read
    // as a number of physics steps.
    for (int i = 0; i < frames; ++i) World::Get().Step(Time::fixedDeltaTime());
  }
};

// Writes down every contact event its object receives, as "enter:Other" and so on.
class EventLog : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  // Optional hooks that let a test run code from inside the callback. They are called after the
  // event is recorded, so the log is complete even if the hook changes the scene.
  std::function<void(Collider*)> onTriggerEnter;
  std::function<void(Collider*)> onTriggerExit;

  void OnTriggerEnter(Collider* other) override {
    events.push_back("enter:" + other->name());
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(Collider* other) override {
    events.push_back("exit:" + other->name());
    if (onTriggerExit) onTriggerExit(other);
  }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.collider->name());
    // Only enter events are kept here, so this list is shorter than events as soon as something
    // else is recorded.
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { events.push_back("unhit:" + c.collider->name()); }
  // Matches the whole string, so "enter:Wall" does not count "enter:Wall2".
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

inline GameObject* MakeBox(const std::string& name, const Vector3& pos, const Vector3& size, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  // This is a world position even if there is a parent. Callers who want a local one set it
  // afterwards.
  go->transform()->SetPosition(pos);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

inline Rigidbody* MakeBody(const std::string& name, const Vector3& pos, const Vector3& size, float mass = 1.0f) {
  GameObject* go = MakeBox(name, pos, size);
  // The collider is already there when the body is added, so the body starts out with its shape.
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  return rb;
}

// A grid of nx by nz cells of `cell` units (two triangles each) centred on the origin, heights
// from `height(x, z)`. Triangles wind so that their faces point up.
struct GridMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};
inline GridMesh MakeGrid(int nx, int nz, float cell, const std::function<float(float, float)>& height) {
  GridMesh m;
  // Half the total width to either side: 10 cells of 2 units run from -10 to 10.
  const float x0 = -nx * cell * 0.5f, z0 = -nz * cell * 0.5f;
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const float x = x0 + i * cell, z = z0 + j * cell;
      m.vertices.push_back({x, height(x, z), z});
    }
  }
  // Vertices are stored row by row with nx + 1 in each row, as the loops above push them. With nx
  // = 10, at(3, 2) is 2 * 11 + 3 = 25.
  auto at = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      // The two triangles of a cell share its diagonal. Cell (i, j) owns triangles 2 * (j * nx +
      // i) and the one after it. Swapping two corners would turn a face downwards.
      m.triangles.insert(m.triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
      m.triangles.insert(m.triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    }
  }
  return m;
}

inline MeshCollider* MakeGround(const GridMesh& mesh, const std::string& name = "Ground") {
  GameObject* go = GameObject::Create(name);
  auto* mc = go->AddComponent<MeshCollider>();
  mc->SetMesh(mesh.vertices, mesh.triangles);
  return mc;
}

// A car: a 1200 kg box body, four wheels on child objects "FL", "FR", "RL", "RR".
struct Car {
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};
  // Calls fn for all four slots, so a Car that was not filled by MakeCar would pass null.
  void ForEach(const std::function<void(WheelCollider*)>& fn) const {
    for (auto* w : wheels) fn(w);
  }
};
inline Car MakeCar(const Vector3& pos, const Quaternion& rot = Quaternion::identity(), float mass = 1200.0f) {
  Car car;
  GameObject* go = GameObject::Create("Car");
  go->transform()->SetPositionAndRotation(pos, rot);
  auto* box = go->AddComponent<BoxCollider>();
  // With a height of 0.7 the box spans y from 0.2 to 0.9, which keeps it above the wheel centres
  // at 0.
  box->SetCenter({0, 0.55f, 0});
  box->SetSize({1.8f, 0.7f, 4.2f});
  car.body = go->AddComponent<Rigidbody>();
  car.body->SetMass(mass);
  car.body->SetCenterOfMass({0, 0.1f, 0});
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  // The order matches the names: the first two are in front, at positive z. Tests that steer rely
  // on wheels 0 and 1 being the front pair.
  const Vector3 spots[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i], go->transform());
    w->transform()->SetLocalPosition(spots[i]);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->suspensionDistance = 0.3f;
    wc->spring = 35000.0f;
    wc->damper = 4500.0f;
    car.wheels[i] = wc;
  }
  return car;
}

}  // namespace fr::test
