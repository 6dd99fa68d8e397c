// The small parts around the taxi: the HUD message channel, the wheel grip switch, the body
// model, the centre-of-mass marker, and the names scenes and delayed calls rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/CenterOfMassRuntimeChanger.h"
#include "driving/DriftGeometry.h"
#include "driving/HudMessageEvent.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "driving/TaxiModel.h"
#include "driving/WheelManager.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace fr;
using MsgType = Constant::MsgType;

namespace {

class PartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
  }
  void TearDown() override {
    World::Reset();
    Log::SetStderr(true);
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
};

}  // namespace

// Only the controller sends; its speed report stands in for any message here.
TEST_F(PartsTest, HudChannelDeliversToEverySubscriberInOrder) {
  GameObject* go = GameObject::Create("Taxi");
  PlayerDrive* drive = go->AddComponent<PlayerDrive>();
  HudMessageEvent& channel = drive->uiSpeedDEl;
  std::vector<std::string> got;
  EXPECT_FALSE(channel.HasSubscribers());
  drive->ShowSpeed(17.9f);  // nobody listens: dropped
  const auto a = channel.Subscribe([&](MsgType t, const std::string& s) {
    got.push_back("a" + std::to_string(static_cast<int>(t)) + ":" + s);
  });
  HudMessageEvent::Token b = 0;
  b = channel.Subscribe([&](MsgType, const std::string& s) {
    got.push_back("b:" + s);
    channel.Unsubscribe(b);  // a listener leaving while the message is delivered
    channel.Subscribe([&](MsgType, const std::string& s2) { got.push_back("c:" + s2); });
  });
  EXPECT_EQ(channel.SubscriberCount(), 2);
  drive->ShowSpeed(17.9f);
  EXPECT_EQ(got, (std::vector<std::string>{"a0:17", "b:17"}));
  got.clear();
  drive->ShowSpeed(3.0f);
  EXPECT_EQ(got, (std::vector<std::string>{"a0:3", "c:3"}));
  channel.Unsubscribe(a);
  channel.Unsubscribe(a);  // twice: harmless
  EXPECT_EQ(channel.SubscriberCount(), 1);
  EXPECT_EQ(channel.Subscribe(DEL_GetSpeed{}), 0);
}

TEST_F(PartsTest, WheelManagerSwitchesTheGripOfEveryWheelFromTheFirstOnesCurves) {
  GameObject* car = GameObject::Create("Car");
  car->AddComponent<Rigidbody>();
  WheelManager* wm = car->AddComponent<WheelManager>();
  for (int i = 0; i < 3; ++i) wm->wheels.push_back(GameObject::Create("W", car->transform())->AddComponent<WheelCollider>());
  wm->wheels[0]->sidewaysFriction.extremumValue = 1.7f;
  wm->wheels[0]->forwardFriction.asymptoteSlip = 0.9f;
  wm->wheels[2]->sidewaysFriction.stiffness = 5.0f;
  wm->DriftHelp();
  for (WheelCollider* w : wm->wheels) {
    EXPECT_EQ(w->sidewaysFriction.stiffness, 2.0f);
    EXPECT_EQ(w->forwardFriction.stiffness, 2.0f);
    EXPECT_EQ(w->sidewaysFriction.extremumValue, 1.7f);  // the first wheel's curves for all
    EXPECT_EQ(w->forwardFriction.asymptoteSlip, 0.9f);
  }
  wm->Normal();
  for (WheelCollider* w : wm->wheels) {
    EXPECT_EQ(w->sidewaysFriction.stiffness, 1.0f);
    EXPECT_EQ(w->forwardFriction.stiffness, 1.0f);
  }
  wm->wheels.clear();
  wm->DriftHelp();  // no wheels: nothing to do
}

TEST_F(PartsTest, TaxiModelTurnsForTheStopAndSnapsBackForTheBoost) {
  GameObject* taxi = GameObject::Create("Taxi");
  taxi->transform()->SetEulerAngles({0, 30, 0});
  GameObject* model = GameObject::Create("TaxiModel", taxi->transform());
  TaxiModel* tm = model->AddComponent<TaxiModel>();
  tm->ArriveDestination();  // no controller: the smoke step is skipped
  Step(50);
  EXPECT_NEAR(Mathf::DeltaAngle(0, model->transform()->localEulerAngles().y), -90.0f, 0.5f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, model->transform()->eulerAngles().y), -60.0f, 0.5f);
  tm->ModelBoost();
  Step(2);
  EXPECT_NEAR(Mathf::DeltaAngle(0, model->transform()->localEulerAngles().y), 0.0f, 0.01f);
  tm->Drift();
  Step(30);
  EXPECT_NEAR(Mathf::DeltaAngle(0, model->transform()->localEulerAngles().y), 90.0f, 0.5f);
}

TEST_F(PartsTest, CentreOfMassFollowsItsMarkerOnlyWhenThereIsOne) {
  GameObject* car = GameObject::Create("Car");
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  auto* box = car->AddComponent<BoxCollider>();
  box->SetSize({2, 1, 4});
  box->SetCenter({0, 0.5f, 0});
  auto* changer = car->AddComponent<CenterOfMassRuntimeChanger>();
  Step();
  const Vector3 computed = rb->centerOfMass();
  EXPECT_NEAR(computed.y, 0.5f, 1e-4f);
  GameObject* marker = GameObject::Create("COM", car->transform());
  marker->transform()->SetLocalPosition({0, 0.1f, 0.3f});
  changer->Target = marker;
  Step();
  EXPECT_TRUE(Vector3::Approx(rb->centerOfMass(), {0, 0.1f, 0.3f}));
}

TEST_F(PartsTest, ScenesAndDelayedCallsReachTheControllerAndEngineByName) {
  const ClassInfo* drive = ClassRegistry::Find("PlayerDrive");
  const ClassInfo* engine = ClassRegistry::Find("TaxiEngine");
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(engine, nullptr);
  for (const char* m : {"Boost", "ShowArrow", "BoostComplete", "CameraWait", "SpeedUp", "SpeedUpComplete",
                        "StopSpeedUpEffect", "ChangeLine", "ReverseChangeLine", "ChangeLineComplete", "Drift",
                        "CancelDrift", "DriftComplate", "TurnBack", "ObjTurnBack", "TurnBackComplete",
                        "TurnBackCompleteState", "SetTimeScale", "CrossTriggerDraft", "CrossEnd"}) {
    EXPECT_NE(drive->FindMethod(m), nullptr) << m;
  }
  for (const char* f : {"taxiState", "lineTotal", "wheelManager", "m_cryshPassengers", "carHitChangeLineDis"}) {
    EXPECT_NE(drive->FindField(f), nullptr) << f;
  }
  for (const char* f : {"pathArr", "path", "curve", "delay", "maxSpeed", "turnBackTime", "brakdTime", "antiRollAmount",
                        "leftWheel", "flyTickDis"}) {
    EXPECT_NE(engine->FindField(f), nullptr) << f;
  }
  for (const char* c : {"PlayerCamera", "PlayerPerson", "PlayerPassenger", "PlayerEffect", "PlayerSounds",
                        "PlayerInput", "PlayerListen", "WheelManager", "TaxiModel", "CenterOfMassRuntimeChanger",
                        "GuideManager", "TrafficManager", "PassengerManager", "SampleMeshHeight"}) {
    EXPECT_NE(ClassRegistry::Find(c), nullptr) << c;
  }
  // A gesture arrives by name with its arguments (drift to the left).
  GameObject* go = GameObject::Create("Taxi");
  PlayerDrive* pd = go->AddComponent<PlayerDrive>();
  pd->taxiState = Constant::TaxiState::Moving;
  Constant::isDebug = true;
  EXPECT_EQ(go->SendMessage("Drift", {true}), 1);
  Constant::isDebug = false;
  EXPECT_TRUE(pd->isInputDrift);
  EXPECT_TRUE(pd->isDraftingLeft);
  EXPECT_EQ(pd->taxiState, Constant::TaxiState::Draft);
}

TEST(DriftGeometryTest, NearestDriftLineRule) {
  // Corners 10 apart along x; the taxi at x = t.
  const std::vector<Vector3> corners{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
  struct Case {
    float t;
    int curve;
    int expected;
  };
  const Case cases[] = {
      {21, 3, 2},   // from a later lane: the nearest corner whose next one is over a lane away
      {29, 3, 3},   // the current line when its own corner is nearest
      {1, 2, 0},
      {12, 0, 1},   // from lane 0 the search runs down from the last line
      {-5, 0, 0},   // nothing qualifies nearer than lane 0's own corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DriftGeometry::NearestLine(corners, {c.t, 0, 0}, c.curve, 8.0f), c.expected) << c.t << " " << c.curve;
  }
  EXPECT_EQ(DriftGeometry::NearestLine({}, {0, 0, 0}, 2, 8.0f), 2);
}

TEST(DriftGeometryTest, CornerLiesFortyPercentFromTheIntersectionTowardTheMiddle) {
  // Entering northbound at (0, 0, 0), leaving westbound past (-20, 0, 20): the lines cross at
  // (0, 0, 20); the middle of start and end is (-10, 0, 10).
  const Vector3 k = DriftGeometry::CornerPoint({0, 0, 0}, {0, 0, -10}, {-20, 0, 20}, {-30, 0, 20}, {0, 0, 20});
  EXPECT_TRUE(Vector3::Approx(k, {-4, 0, 16}, 1e-3f)) << k;
  // Parallel lines: the middle.
  const Vector3 m = DriftGeometry::CornerPoint({0, 0, 0}, {0, 0, -10}, {4, 0, 0}, {0, 0, 5}, {0, 0, 20});
  EXPECT_TRUE(Vector3::Approx(m, {2, 0, 0}, 1e-3f)) << m;
}
