// The taxi's trigger handler, one family per table: small-car hits around the fly speed, big
// cars' bumpers and the taxi's rebound, the stage objects (gold, road works, markers, crossings,
// pedestrians, ramps, parked cars), and a flight over traffic with real trigger overlaps.
#include <cmath>
#include <memory>

#include "core/PlayerPersistentData.h"
#include "driving/PlayerListen.h"
#include "driving/TaxiDriveFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/waypoints/WaypointMover.h"
#include "platform/waypoints/WaypointPath.h"
#include "support/TestCity.h"
#include "world/AICar.h"
#include "world/AIPeople.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;
using CarState = Constant::NPCCarState;

namespace {

// Receives what the handler sends the controller by name: arrival and the crush bonuses.
class OutcomeRecorder : public Behaviour {
 public:
  int arrivals = 0, picks = 0;
  std::vector<int> crashes;
  void ArriveDestination() { ++arrivals; }
  void DealCrazyPick() { ++picks; }
  void DealCrazyCrash(int carType) { crashes.push_back(carType); }
  static void Reflect(Reflector<OutcomeRecorder>& r) {
    r.Method("ArriveDestination", &OutcomeRecorder::ArriveDestination)
        .Method("DealCrazyPick", &OutcomeRecorder::DealCrazyPick)
        .Method("DealCrazyCrash", &OutcomeRecorder::DealCrazyCrash);
  }
};
FR_REGISTER(OutcomeRecorder, Behaviour);

BoxCollider* Trigger(GameObject* go, const Vector3& size, const Vector3& center = {0, 0.7f, 0}) {
  auto* box = go->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize(size);
  box->SetCenter(center);
  return box;
}

GameObject* Thing(const std::string& name, const std::string& tag, const Vector3& pos) {
  GameObject* go = GameObject::Create(name);
  go->SetTag(tag);
  go->transform()->SetPosition(pos);
  return go;
}

}  // namespace

class PlayerListenTest : public TaxiDriveTest {
 protected:
  void SetUpTaxi() {
    Build(1);  // road A, northbound in lane 2
    DriveOff();
    listen = taxi.taxi->GetComponent<PlayerListen>();
    outcome = taxi.taxi->AddComponent<OutcomeRecorder>();
    ASSERT_NE(listen, nullptr);
  }
  void SetSpeed(float v) { body()->SetVelocity(taxi.taxi->transform()->forward() * v); }
  Vector3 Ahead(float d) const { return body()->position() + taxi.taxi->transform()->forward() * d; }
  // A small car: its trigger and agent on the same object.
  AICar* SmallCar(const Vector3& pos) {
    GameObject* go = Thing("NpcCar1", "NpcSmallCar", pos);
    box = Trigger(go, {2, 1.4f, 4});
    return go->AddComponent<AICar>();
  }
  // A bus: the agent on the root, hit through its bumpers (children).
  AICar* BigCar(const Vector3& pos) {
    GameObject* go = Thing("NpcCar3", "NpcMidCar", pos);
    go->AddComponent<WaypointMover>();  // not started: the bus stands where it is put
    AICar* car = go->AddComponent<AICar>();
    for (auto [name, z] : {std::pair{"FrontBC", 5.0f}, std::pair{"BackBC", -5.0f}, std::pair{"LeftRightBC", 0.0f}}) {
      GameObject* b = GameObject::Create(name, go->transform());
      b->transform()->SetLocalPosition({0, 0, z});
      bumpers[name] = Trigger(b, {2.5f, 2.5f, z == 0 ? 8.0f : 0.8f});
    }
    return car;
  }

  PlayerListen* listen = nullptr;
  OutcomeRecorder* outcome = nullptr;
  BoxCollider* box = nullptr;
  std::map<std::string, BoxCollider*> bumpers;
};

TEST_F(PlayerListenTest, SmallCarsArePushedAsideBelowTheFlySpeedAndFlyFromIt) {
  struct Case {
    const char* what;
    float speed;
    bool nitro;
    bool held;      // the car is held for the boost (out of play)
    bool flies;
    bool pushed;
    bool bounce;    // the taxi takes the 0.2 s punch
  };
  const Case cases[] = {
      {"34 u/s: pushed aside", 34.0f, false, false, false, true, true},
      {"35 u/s: flies off and scores", 35.0f, false, false, true, false, true},
      {"nitro at 20 u/s: a special move, flies", 20.0f, true, false, true, false, false},
      {"a car held for the boost neither moves nor scores", 40.0f, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpTaxi();
    if (c.nitro) engine()->SpeedUpStart(1.3f);
    AICar* car = SmallCar(Ahead(30));
    if (c.held) car->carState = CarState::Destroy;
    const Vector3 at = car->transform()->position();
    SetSpeed(c.speed);
    listen->OnTriggerEnter(box);
    EXPECT_EQ(engine()->IsHitBounce(), c.bounce);
    EXPECT_EQ(outcome->crashes, c.flies ? std::vector<int>{2} : std::vector<int>{});
    Step(12);  // 0.24 s
    EXPECT_FALSE(engine()->IsHitBounce());  // the punches are over
    const Vector3 now = car->transform()->position();
    EXPECT_EQ(now.y - at.y > 3.0f, c.flies);
    EXPECT_EQ(std::fabs(now.x - at.x) > 3.0f, c.pushed);
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerListenTest, BigCarBumpersReboundTheTaxiOnce) {
  struct Case {
    const char* what;
    const char* bumper;
    float speed;
    float ahead;        // where the bus stands, along the taxi's heading
    float reboundSpeed;  // < 0: the taxi's velocity is left alone
    bool carStops;
    int hits;           // the bus's hit count
  };
  const Case cases[] = {
      {"front bumper ahead at 30: back at 13.3, the bus stops", "FrontBC", 30.0f, 12.0f, 13.333f, true, 1},
      {"back bumper at 15: back at 20", "BackBC", 15.0f, 12.0f, 20.0f, false, 1},
      {"side at 20 exactly: back at 20", "LeftRightBC", 20.0f, 6.0f, 20.0f, false, 0},
      {"front bumper behind the taxi: no rebound, the bus still stops", "FrontBC", 25.0f, -12.0f, -1.0f, true, 1},
      {"at rest, a bus driving in: no rebound, nothing breaks", "BackBC", 0.0f, 12.0f, -1.0f, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpTaxi();
    AICar* bus = BigCar(Ahead(c.ahead));
    SetSpeed(c.speed);
    const Vector3 before = body()->velocity();
    listen->OnTriggerEnter(bumpers[c.bumper]);
    const Vector3 v = body()->velocity();
    ASSERT_TRUE(v.IsFinite());
    if (c.reboundSpeed >= 0) {
      EXPECT_NEAR(v.magnitude(), c.reboundSpeed, 0.05f);
      EXPECT_LT(Vector3::Dot(v, taxi.taxi->transform()->forward()), 0.0f);  // backwards
      EXPECT_TRUE(engine()->IsHitBounce());
      EXPECT_FLOAT_EQ(engine()->Inputfrc(), 0.0f);
      // A second bumper during the rebound is ignored.
      listen->OnTriggerEnter(bumpers["LeftRightBC"]);
      EXPECT_TRUE(Vector3::Approx(body()->velocity(), v, 1e-4f));
    } else {
      EXPECT_TRUE(Vector3::Approx(v, before, 1e-4f));
    }
    EXPECT_EQ(bus->sm->isStopped(), c.carStops);
    EXPECT_EQ(bus->beTaxiHitTimes, c.hits);
    EXPECT_TRUE(outcome->crashes.empty());
    StepSeconds(1.1f);
    EXPECT_FALSE(engine()->IsHitBounce());
    EXPECT_FLOAT_EQ(engine()->Inputfrc(), Constant::inputPower);
    EXPECT_EQ(body()->constraints(), 0);
    TearDown();
    SetUp();
  }
}

// However the taxi drove into the bus (straight, swung out by a drift held either way, or with
// its driving force still easing back from a ramp's doubled force), the rebound pushes it no
// farther back than its own speed carries it, and ends with the taxi going no farther backward:
// it drives on from there.
TEST_F(PlayerListenTest, TheReboundEndsWithNoSpeedLeftBackAlongTheLane) {
  struct Case {
    const char* what;
    int drift;  // -1 left, 1 right
    bool afterRamp;
  };
  const Case cases[] = {
      {"straight", 0, false}, {"drifting left", -1, false}, {"drifting right", 1, false}, {"after a ramp", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpTaxi();
    if (c.afterRamp) {
      // In the air the force tends to twice its size; back on the ground it eases back.
      engine()->SetInputfrc(2.0f * Constant::inputPower);
      StepSeconds(2.0f);
      engine()->SetInputfrc(Constant::inputPower);
      float before = engine()->Drive();
      ASSERT_TRUE(StepUntil([&] {
        const bool easing = engine()->Drive() > before;
        before = engine()->Drive();
        return easing;
      }, 200));
      ASSERT_LT(engine()->Drive(), -Constant::inputPower);
    }
    if (c.drift != 0) {
      drive()->Drift(c.drift < 0);
      Step(25);
      ASSERT_EQ(std::fabs(engine()->drifAngle), 46.0f);
    }
    BigCar(Ahead(8));
    SetSpeed(18);
    listen->OnTriggerEnter(bumpers["BackBC"]);
    ASSERT_TRUE(engine()->IsHitBounce());
    float push = 0;  // the driving force, positive backward
    ASSERT_TRUE(StepUntil([&] {
      push = std::max(push, engine()->Drive());
      return !engine()->IsHitBounce();
    }, 100));
    EXPECT_LE(push, 0.0f);
    // A is driven north (+z).
    EXPECT_GT(body()->velocity().z, -0.5f);
    const float z = body()->position().z;
    StepSeconds(0.5f);
    EXPECT_GT(body()->position().z, z);
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerListenTest, ABigCarDuringALaneChangeUndoesTheChange) {
  SetUpTaxi();
  ASSERT_EQ(engine()->curve, 2);
  drive()->ChangeLine(true, false);
  ASSERT_EQ(engine()->curve, 1);
  ASSERT_TRUE(drive()->IsChangeLine());
  BigCar(Ahead(6));
  SetSpeed(25);
  listen->OnTriggerEnter(bumpers["LeftRightBC"]);
  EXPECT_EQ(engine()->curve, 2);  // back in the lane it came from
  EXPECT_NEAR(body()->velocity().magnitude(), 20.0f / 1.5f, 0.05f);
  StepSeconds(1.2f);
  EXPECT_FALSE(engine()->IsHitBounce());
  EXPECT_LT(OffPath(), 1.5f);
}

TEST_F(PlayerListenTest, StageObjectsByTag) {
  SetUpTaxi();
  PlayerPersistentData& profile = PlayerPersistentData::Instance();

  // Gold: 10 coins and a pick-up bonus, once, however many contacts the step has.
  const float coins = profile.Coins();
  GameObject* gold = Thing("Gold0", "NpcGold", Ahead(20));
  BoxCollider* goldBox = Trigger(gold, {2, 2, 2});
  listen->OnTriggerEnter(goldBox);
  listen->OnTriggerEnter(goldBox);
  EXPECT_FLOAT_EQ(profile.Coins(), coins + 10);
  EXPECT_EQ(outcome->picks, 1);
  EXPECT_FALSE(gold->activeSelf());

  // A pedestrian dodges.
  GameObject* man = Thing("Man04", "NpcPeople", Ahead(25));
  BoxCollider* manBox = Trigger(man, {1, 2, 1});
  auto* walker = man->AddComponent<AIPeople>();
  listen->OnTriggerEnter(manBox);
  EXPECT_EQ(walker->peoState, Constant::NPCPeoState::GoWay);

  // Crossings: in and out.
  GameObject* cross = Thing("C", "Cross", Ahead(40));
  BoxCollider* crossBox = Trigger(cross, {10, 4, 10});
  listen->OnTriggerEnter(crossBox);
  EXPECT_EQ(drive()->taxiState, TaxiState::CrossRoadTurn);
  listen->OnTriggerExit(crossBox);
  EXPECT_EQ(drive()->taxiState, TaxiState::Moving);

  // A parked car rebounds the taxi; not while it flies.
  GameObject* parked = Thing("StaticCar1", "NpcStaticCar", Ahead(8));
  BoxCollider* parkedBox = Trigger(parked, {2, 1.4f, 4});
  auto* parkedCar = parked->AddComponent<AICar>();
  SetSpeed(15);
  listen->OnTriggerEnter(parkedBox);
  EXPECT_NEAR(body()->velocity().magnitude(), 20.0f, 0.05f);
  EXPECT_EQ(parkedCar->beTaxiHitTimes, 1);
  StepSeconds(1.1f);
  ASSERT_FALSE(engine()->IsHitBounce());

  // Road works turn the taxi back, unless it is turning back already.
  GameObject* works = Thing("Obstacle_1", "RoadObstacle", Ahead(10));
  BoxCollider* worksBox = Trigger(works, {8, 2, 2});
  listen->OnTriggerEnter(worksBox);
  EXPECT_EQ(drive()->taxiState, TaxiState::TurnBack);
  listen->OnTriggerEnter(worksBox);
  EXPECT_EQ(drive()->taxiState, TaxiState::TurnBack);

  // The destination: arrival, and the marker goes.
  GameObject* end = Thing("end_1", "RoadEnd", Ahead(60));
  BoxCollider* endBox = Trigger(end, {30, 6, 4});
  listen->OnTriggerEnter(endBox);
  EXPECT_EQ(outcome->arrivals, 1);
  EXPECT_FALSE(end->activeSelf());

  // A start marker and solid things do nothing.
  GameObject* start = Thing("start_2", "RoadStart", Ahead(5));
  BoxCollider* solid = start->AddComponent<BoxCollider>();
  listen->OnTriggerEnter(solid);
  EXPECT_EQ(outcome->arrivals, 1);
}

class RampOverTrafficTest : public TaxiDriveTest {
 protected:
  void TearDown() override {
    World::Reset();
    city.reset();
    TaxiDriveTest::TearDown();
  }
  std::unique_ptr<TestCity> city;
};

TEST_F(RampOverTrafficTest, TheRampLaunchesTheTaxiOverTheTrafficWithoutHittingIt) {
  TestCity::Options o;
  o.withGroundCollider = true;
  o.startRoad = "E1";
  o.beforeAwake = [&](TestCity& c) {
    c.terrain()->AddComponent<SampleMeshHeight>();
    TrafficManager* traffic = AddTaxiSupport(c.camera());
    AddMarker(traffic, {30, 0, -16}, true);  // E1 eastbound, lane 3
    AddMarker(traffic, c.endMarker(1)->transform()->position(), false);
    taxi = AddTaxi();
  };
  city = std::make_unique<TestCity>(o);
  DriveOff();
  // Real trigger overlaps from here: the ramp's volume starts the flight by itself.
  ASSERT_TRUE(StepUntil([&] { return engine()->IsFly(); }, 600));
  ASSERT_TRUE(StepUntil([&] { return body()->position().y > TestCity::kSlopeHeight - 1.0f; }, 100));
  // A small car on the road right under the flying taxi, and one ahead on the landing run.
  const Vector3 p = body()->position();
  GameObject* under = Thing("NpcCar1", "NpcSmallCar", {p.x + 2.0f, 0.0f, p.z});
  under->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Trigger(under, {2, 1.4f, 4});
  AICar* below = under->AddComponent<AICar>();
  ASSERT_TRUE(StepUntil([&] { return !engine()->IsFly(); }, 300));
  EXPECT_FALSE(below->isHit());
  EXPECT_LT(body()->position().y, 1.5f);
}
