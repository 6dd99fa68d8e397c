/*
 * Checks which overlaps and contacts produce events, who receives them, and that they come in
 * matched pairs. The tests place colliders, attach an EventLog to the objects involved, advance
 * the world with Step, and compare the recorded strings: enter and exit for triggers, hit and
 * unhit for solid contacts, followed by the other object's name. The logs keep the order of
 * arrival, so comparing the whole list also rules out repeats and stray events. Several cases
 * change the scene between steps, or inside a handler, to check that an overlap is still closed
 * exactly once.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace fr;
using namespace fr::test;

class TriggerTest : public PhysicsTest {
 protected:
  // Builds an ordinary box and then turns its collider into a trigger. No Rigidbody is added, so
  // the result is static unless it is later placed under a body.
  static GameObject* MakeTrigger(const std::string& name, const Vector3& pos, const Vector3& size) {
    GameObject* go = MakeBox(name, pos, size);
    go->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return go;
  }
  // Moves a kinematic body in a straight line, one physics step per frame.
  static void Drive(Rigidbody* rb, const Vector3& from, const Vector3& to, int frames) {
    // Runs frames + 1 steps: the first target is the start itself, so the motion begins without a
    // jump, and the last is exactly the end. The frame count must be above zero, since it is the
    // divisor.
    for (int i = 0; i <= frames; ++i) {
      rb->MovePosition(Vector3::Lerp(from, to, static_cast<float>(i) / frames));
      Step();
    }
  }
};

TEST_F(TriggerTest, BodyThroughAStaticTriggerEntersOnceAndLeavesOnce) {
  GameObject* zone = MakeTrigger("Zone", {0, 5, 0}, {4, 1, 4});
  auto* zoneLog = zone->AddComponent<EventLog>();
  Rigidbody* ball = MakeBody("Ball", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
  auto* ballLog = ball->gameObject()->AddComponent<EventLog>();
  // The zone spans y 4.5 to 5.5. In 150 steps of 0.02 s the ball falls about 44 m, so it has long
  // passed through.
  Step(150);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
  EXPECT_LT(ball->transform()->position().y, 0.0f);  // triggers do not hold anything up
}

TEST_F(TriggerTest, KinematicBodiesMeetStaticAndKinematicTriggers) {
  // The table states the rule for a pair: events need a trigger on at least one side and a
  // Rigidbody on at least one side. Here the mover has the body, so the outcome depends on the two
  // trigger flags alone.
  struct Case {
    const char* what;
    bool moverIsTrigger;
    bool targetHasBody;
    bool targetIsTrigger;
    bool expectEvents;
  };
  const Case cases[] = {
      {"kinematic solid through static trigger", false, false, true, true},
      {"kinematic trigger over static solid", true, false, false, true},
      {"kinematic trigger through kinematic trigger", true, true, true, true},
      {"kinematic solid through kinematic trigger", false, true, true, true},
      {"kinematic solid against static solid", false, false, false, false},
      {"kinematic solid against kinematic solid", false, true, false, false},
  };
  for (const Case& c : cases) {
    World::Reset();
    Physics::SetGravity(Vector3::zero());
    GameObject* target = MakeBox("Target", {0, 0, 10}, {2, 2, 2});
    target->GetComponent<BoxCollider>()->SetIsTrigger(c.targetIsTrigger);
    if (c.targetHasBody) target->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* targetLog = target->AddComponent<EventLog>();
    Rigidbody* mover = MakeBody("Mover", {0, 0, 0}, {1, 1, 1});
    mover->SetIsKinematic(true);
    mover->GetComponent<BoxCollider>()->SetIsTrigger(c.moverIsTrigger);
    auto* moverLog = mover->gameObject()->AddComponent<EventLog>();
    // Moves 0.5 m per step. The boxes overlap while the mover's centre is between z 8.5 and 11.5,
    // so several steps land inside and the target cannot be skipped.
    Drive(mover, {0, 0, 0}, {0, 0, 20}, 40);
    if (c.expectEvents) {
      EXPECT_EQ(targetLog->events, (std::vector<std::string>{"enter:Mover", "exit:Mover"})) << c.what;
      EXPECT_EQ(moverLog->events, (std::vector<std::string>{"enter:Target", "exit:Target"})) << c.what;
    } else {
      // The log also records solid hits in this list, so an empty list means that two solids
      // without a dynamic body report no collision either.
      EXPECT_TRUE(targetLog->events.empty()) << c.what;
      EXPECT_TRUE(moverLog->events.empty()) << c.what;
    }
  }
}

TEST_F(TriggerTest, StaticCollidersNeverReportToEachOther) {
  // The three boxes overlap from the start and none has a body, so even a trigger inside a trigger
  // stays silent.
  auto* log = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4})->AddComponent<EventLog>();
  MakeBox("Wall", {0, 0, 0}, {1, 1, 1});
  MakeTrigger("Other", {0.5f, 0, 0}, {1, 1, 1});
  Step(10);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(TriggerTest, ChildTriggersReportToTheirObjectAndToTheBodysObject) {
  Physics::SetGravity(Vector3::zero());
  // A big car: a kinematic body with bumper triggers on child objects.
  GameObject* car = GameObject::Create("BigCar");
  car->transform()->SetPosition({0, 0, 10});
  auto* carBody = car->AddComponent<Rigidbody>();
  carBody->SetIsKinematic(true);
  auto* carLog = car->AddComponent<EventLog>();
  GameObject* front = MakeTrigger("FrontBC", {0, 0, 0}, {2, 1, 0.5f});
  // With false the local numbers are kept instead of the world pose; the next line then puts the
  // bumper 2 behind the car's origin, at world z 8.
  front->transform()->SetParent(car->transform(), false);
  front->transform()->SetLocalPosition({0, 0, -2});
  auto* frontLog = front->AddComponent<EventLog>();
  // The bumper has no body of its own; it belongs to the nearest one above it, which is why the
  // car's log hears its events.
  EXPECT_EQ(front->GetComponent<BoxCollider>()->attachedRigidbody(), carBody);

  Rigidbody* taxi = MakeBody("Taxi", {0, 0, 0}, {1, 1, 1});
  auto* taxiLog = taxi->gameObject()->AddComponent<EventLog>();
  // At 5 m/s the taxi touches the bumper after about 1.45 s and clears it after 1.75 s, so 120
  // steps (2.4 s) cover both. The car has no solid collider to stop it.
  taxi->SetVelocity({0, 0, 5});
  Step(120);
  // The taxi saw the bumper by name; the bumper's object and the car's object both heard of it.
  ASSERT_GE(taxiLog->events.size(), 2u);
  EXPECT_EQ(taxiLog->events[0], "enter:FrontBC");
  EXPECT_EQ(taxiLog->Count("exit:FrontBC"), 1);
  EXPECT_EQ(frontLog->Count("enter:Taxi"), 1);
  EXPECT_EQ(carLog->Count("enter:Taxi"), 1);
  EXPECT_EQ(carLog->Count("exit:Taxi"), 1);
  // The bumper followed the car while the car moved.
  carBody->MovePosition({5, 0, 10});
  Step();
  // The bumper was never moved directly; its x comes from the parent's kinematic move.
  EXPECT_NEAR(front->transform()->position().x, 5.0f, 1e-4f);
}

TEST_F(TriggerTest, DisablingOrDestroyingAColliderEndsItsOverlaps) {
  // Five ways for an overlap to end without anything moving apart. In each the zone must get one
  // exit.
  enum class How { DisableCollider, DeactivateObject, DestroyCollider, DestroyObject, DisableBody };
  for (How how : {How::DisableCollider, How::DeactivateObject, How::DestroyCollider, How::DestroyObject, How::DisableBody}) {
    World::Reset();
    Physics::SetGravity(Vector3::zero());
    auto* zoneLog = MakeTrigger("Zone", {0, 0, 0}, {4, 4, 4})->AddComponent<EventLog>();
    Rigidbody* box = MakeBody("Box", {0, 0, 0}, Vector3::one());
    auto* boxLog = box->gameObject()->AddComponent<EventLog>();
    Step(3);
    ASSERT_EQ(zoneLog->events, std::vector<std::string>{"enter:Box"});
    switch (how) {
      case How::DisableCollider: box->GetComponent<BoxCollider>()->SetEnabled(false); break;
      case How::DeactivateObject: box->gameObject()->SetActive(false); break;
      case How::DestroyCollider: Destroy(box->GetComponent<BoxCollider>()); break;
      case How::DestroyObject: Destroy(box->gameObject()); break;
      case How::DisableBody: box->SetEnabled(false); break;
    }
    // Leaves time for a deferred Destroy to happen and for the exit to be delivered.
    Step(3);
    const int h = static_cast<int>(how);
    EXPECT_EQ(zoneLog->Count("exit:Box"), 1) << h;
    // This test also guards the pointer: boxLog is gone after DestroyObject, so it is read just in
    // cases where the box object remains.
    if (how == How::DisableCollider || how == How::DestroyCollider) {
      EXPECT_EQ(boxLog->Count("exit:Zone"), 1) << h;  // its own object is still there to hear it
    }
    if (how == How::DisableBody) {
      // The collider stays, now static: static and static do not report, so it is over.
      EXPECT_EQ(zoneLog->events.size(), 2u) << h;
    }
    // Further steps with nothing changed, to show that the exit is not repeated and the pair does
    // not open again.
    Step(3);
    EXPECT_EQ(zoneLog->Count("exit:Box"), 1) << h;
    EXPECT_EQ(zoneLog->Count("enter:Box"), 1) << h;
  }
}

TEST_F(TriggerTest, HandlersMayDisableOrDestroyDuringEvents) {
  Physics::SetGravity(Vector3::zero());
  // Both zones cover the box from the first step, so two enters are due together. The checks rely
  // on A being reported first; if B came first, its enter would already be in the log.
  GameObject* a = MakeTrigger("A", {0, 0, 0}, {4, 4, 4});
  GameObject* b = MakeTrigger("B", {0, 0, 0.5f}, {4, 4, 4});
  auto* bLog = b->AddComponent<EventLog>();
  Rigidbody* box = MakeBody("Box", {0, 0, 0}, Vector3::one());
  auto* boxLog = box->gameObject()->AddComponent<EventLog>();
  // Entering A switches B off before B's own enter would go out, and throws A away.
  boxLog->onTriggerEnter = [&](Collider* other) {
    if (other->name() == "A") {
      b->GetComponent<BoxCollider>()->SetEnabled(false);
      // The destruction is deferred, so A can still be used while its event is being handled.
      Destroy(a);
    }
  };
  Step(3);
  EXPECT_EQ(boxLog->Count("enter:A"), 1);
  EXPECT_EQ(boxLog->Count("exit:A"), 1);  // at the end of the frame A was destroyed
  EXPECT_EQ(boxLog->Count("enter:B") + boxLog->Count("exit:B"), 0);
  EXPECT_TRUE(bLog->events.empty());
  // The box has not moved and is still inside B, so switching the collider on counts as a new
  // entry.
  b->GetComponent<BoxCollider>()->SetEnabled(true);
  Step(2);
  EXPECT_EQ(boxLog->Count("enter:B"), 1);
}

TEST_F(TriggerTest, SolidContactsReportCollisionsWithContactData) {
  GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->AddComponent<EventLog>();
  Rigidbody* box = MakeBody("Box", {0, 3, 0}, Vector3::one(), 2.0f);
  auto* boxLog = box->gameObject()->AddComponent<EventLog>();
  // The box drops 2.5 m in about 36 steps and lies on the floor for the rest. The lasting contact
  // must not add a second hit.
  Step(100);
  ASSERT_EQ(boxLog->events, std::vector<std::string>{"hit:Floor"});
  ASSERT_EQ(floorLog->events, std::vector<std::string>{"hit:Box"});
  const Collision& c = boxLog->collisions[0];
  EXPECT_EQ(c.collider, floor->GetComponent<BoxCollider>());
  // The floor has no Rigidbody, so the field is null; in the floor's own record below it is the
  // box.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject, floor);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the floor toward the box
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.1f);
  EXPECT_EQ(c.GetContact(0).thisCollider, box->GetComponent<BoxCollider>());
  EXPECT_LT(c.relativeVelocity.y, -5.0f);  // it was falling
  const Collision& f = floorLog->collisions[0];
  EXPECT_NEAR(f.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(f.rigidbody, box);
  // Each side gets the same contact seen from itself: normal and relative velocity change sign. A
  // drop of 2.5 m ends at about 7 m/s, hence -7 for the box and +7 here.
  EXPECT_GT(f.relativeVelocity.y, 5.0f);
  // Lifted away: the contact ends.
  box->SetPosition({0, 5, 0});
  Step(2);
  EXPECT_EQ(boxLog->Count("unhit:Floor"), 1);
  EXPECT_EQ(floorLog->Count("unhit:Box"), 1);
}

TEST_F(TriggerTest, RestingAsleepInATriggerIsStillInside) {
  MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* zoneLog = MakeTrigger("Zone", {0, 0.5f, 0}, {3, 3, 3})->AddComponent<EventLog>();
  Rigidbody* box = MakeBody("Box", {0, 0.5f, 0}, Vector3::one());
  // Long enough for the box to fall asleep. Sleep must not be taken for leaving, nor the
  // persisting overlap for a new entry.
  Step(250);
  EXPECT_TRUE(box->IsSleeping());
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter:Box"});
}

TEST_F(TriggerTest, IgnoredLayerPairsPassThroughSilently) {
  Physics::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, because the setting holds for the pair and not for an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  GameObject* zone = MakeTrigger("Zone", {0, 5, 0}, {4, 1, 4});
  zone->SetLayer(8);
  auto* zoneLog = zone->AddComponent<EventLog>();
  GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor->SetLayer(8);
  Rigidbody* ball = MakeBody("Ball", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
  ball->gameObject()->SetLayer(9);
  Step(150);
  EXPECT_TRUE(zoneLog->events.empty());
  // Had the floor held it, the ball would rest with its centre at 0.25.
  EXPECT_LT(ball->transform()->position().y, -1.0f);  // through the floor as well
}

TEST_F(TriggerTest, TriggersFindTheGroundMeshWhereTheyCrossIt) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> add;
    Quaternion rot;
    // Half the height of the posed shape. For the tilted box the 45 degree roll gives half a
    // diagonal, 0.5 * sqrt(2) = 0.7071, and the yaw does not change it; the capsule's is 1.6 / 2 =
    // 0.8.
    float reach;  // how far the shape reaches below (and above) its centre
  };
  const Case cases[] = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetIsTrigger(true); }, Quaternion::identity(), 0.5f},
      {"tilted box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetIsTrigger(true); }, Quaternion::Euler(0, 20, 45),
       0.7071f},
      {"sphere",
       [](GameObject* g) {
         auto* s = g->AddComponent<SphereCollider>();
         s->SetRadius(0.4f);
         s->SetIsTrigger(true);
       },
       Quaternion::identity(), 0.4f},
      {"capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->SetRadius(0.3f);
         c->SetHeight(1.6f);
         c->SetIsTrigger(true);
       },
       Quaternion::identity(), 0.8f},
  };
  for (const Case& c : cases) {
    World::Reset();
    MakeGround(MakeGrid(8, 8, 1.5f, [](float, float) { return 0.0f; }), "Ground");
    GameObject* go = GameObject::Create("Probe");
    go->transform()->SetPositionAndRotation({0.3f, 2, 0.2f}, c.rot);
    c.add(go);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* log = go->AddComponent<EventLog>();
    // 99 lies far outside the path, so a handler that is not called fails the height checks.
    float enterY = 99, exitY = 99;
    log->onTriggerEnter = [&](Collider*) { enterY = go->transform()->position().y; };
    log->onTriggerExit = [&](Collider*) { exitY = go->transform()->position().y; };
    const float step = 0.02f;
    // Lowers the probe through the surface at y = 0 in steps small enough to locate both
    // crossings. The mesh is a sheet, not a volume, so the exit comes once the shape's top has
    // passed it.
    for (float y = 2; y > -2; y -= step) {
      rb->MovePosition({0.3f, y, 0.2f});
      Step();
    }
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Ground", "exit:Ground"})) << c.what;
    // Events come one step after the pose that made them.
    EXPECT_NEAR(enterY, c.reach - step, step * 1.5f) << c.what;
    EXPECT_NEAR(exitY, -c.reach - step, step * 1.5f) << c.what;
  }
}

TEST_F(TriggerTest, ABodyOfSeveralShapesFallsThroughATriggerMeshOnce) {
  MeshCollider* sheet = MakeGround(MakeGrid(6, 6, 2.0f, [](float, float) { return 0.0f; }), "Sheet");
  sheet->SetIsTrigger(true);
  auto* sheetLog = sheet->gameObject()->AddComponent<EventLog>();
  GameObject* go = GameObject::Create("Cart");
  go->transform()->SetPosition({0, 3, 0});
  MakeBox("Left", {-1, 3, 0}, Vector3::one(), go->transform());
  // Half a unit higher than Left, so Left reaches the sheet first and Right leaves it last.
  MakeBox("Right", {1, 3.5f, 0}, Vector3::one(), go->transform());
  go->AddComponent<Rigidbody>();
  auto* cartLog = go->AddComponent<EventLog>();
  Step(80);
  EXPECT_LT(go->transform()->position().y, -3.0f);  // a trigger holds nothing up
  // The overlap is counted for the body as a whole, not per shape. The sums accept either child's
  // name, since the shape that enters need not be the one that leaves.
  EXPECT_EQ(sheetLog->Count("enter:Left") + sheetLog->Count("enter:Right"), 1);
  EXPECT_EQ(sheetLog->Count("exit:Left") + sheetLog->Count("exit:Right"), 1);
  EXPECT_EQ(cartLog->events, (std::vector<std::string>{"enter:Sheet", "exit:Sheet"}));
}
