// The taxi's look-ahead against the traffic templates the map generator ships: their colliders
// are triggers on the car layer, the ground a mesh on a layer of its own right under the taxi.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "platform/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/World.h"
#include "support/TaxiTestWorld.h"
#include "support/TempDir.h"
#include "driving/TaxiDriveFixture.h"
#include "support/TestCity.h"
#include "world/SampleMeshHeight.h"
#include "world/TrafficManager.h"

using namespace fr;
using namespace fr::test;

namespace {

class TrafficLookAheadTest : public TaxiDriveTest {
 protected:
  void TearDown() override {
    World::Reset();
    city_.reset();
    TaxiDriveTest::TearDown();
  }

  // The test city, its ground as the maps have it, and the taxi waiting at Start1 on S1.
  void Build() {
    TestCity::Options o;
    o.withGroundCollider = true;
    o.beforeAwake = [this](TestCity& c) {
      c.terrain()->SetLayer(Constant::groundLayer);
      c.terrain()->AddComponent<SampleMeshHeight>();
      TrafficManager* traffic = AddTaxiSupport(c.camera());
      AddMarker(traffic, c.startMarker(1)->transform()->position(), true);
      AddMarker(traffic, c.endMarker(1)->transform()->position(), false);
      taxi = AddTaxi();
    };
    city_ = std::make_unique<TestCity>(o);
    Resources::SetRoots({Resources::Roots().front(), std::string(FR_BINARY_DIR) + "/assets/Resources"});
    Step(50);  // down onto its wheels
  }
  // A copy of the shipped template `path` standing `ahead` units in front of the taxi.
  GameObject* PlaceAhead(const std::string& path, float ahead) {
    auto prefab = Resources::LoadPrefab(path);
    EXPECT_NE(prefab, nullptr) << path;
    if (!prefab) return nullptr;
    Transform* t = taxi.taxi->transform();
    Vector3 at = t->position() + t->forward() * ahead;
    at.y = 0;
    return Instantiate(*prefab, at, t->rotation(), nullptr);
  }

  std::unique_ptr<TestCity> city_;
};

TEST_F(TrafficLookAheadTest, SeesTheShippedCarsAheadAndNeverTheGround) {
  Build();
  PlayerDrive* drive = taxi.drive;
  ASSERT_EQ(drive->taxiState, Constant::TaxiState::Wait);
  // Nothing but the ground ahead.
  Step(2);
  EXPECT_FALSE(drive->bIsInNpcCarRay);
  EXPECT_FALSE(drive->bIsInNpcBigCarRay);

  // `ahead` is the car's centre; the reaches count how far the 3-unit ball travels until it
  // touches the car's near end.
  struct Case {
    const char* path;
    float ahead;
    bool car, bigCar;
  };
  const Case cases[] = {
      {"Prefabs/Cars/NpcCar1", 12.0f, true, false},   // a small car within the car reach (15)
      {"Prefabs/Cars/NpcCar2", 7.0f, true, false},    // small cars never count as big
      {"Prefabs/Cars/NpcCar3", 14.0f, true, true},    // the bus (10.5 long), by its bumper, within 10
      {"Prefabs/Cars/NpcCar3", 21.0f, true, false},   // ... beyond the big-car reach
      {"Prefabs/Cars/StaticCar1", 9.0f, true, true},  // a parked car counts as big
      {"Prefabs/Cars/NpcCar1", 24.0f, false, false},  // out of reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.ahead));
    GameObject* car = PlaceAhead(c.path, c.ahead);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->layer(), Constant::trafficCarLayer);
    Step(2);
    EXPECT_EQ(drive->bIsInNpcCarRay, c.car);
    EXPECT_EQ(drive->bIsInNpcBigCarRay, c.bigCar);
    Destroy(car);
    Step(2);
    EXPECT_FALSE(drive->bIsInNpcCarRay);
  }
}

}  // namespace
