// The taxi on a hill: road "A" of the plus city falls at an 18 % grade from z = 70 to a dip at
// z = 130 and climbs back to the flat at z = 190. A lane change carries the body across the
// road at the height the physics step left it; on a grade that must follow the ground, or the
// body sinks into the road down the hill until its chassis strikes the ground.
#include <algorithm>
#include <cmath>

#include "driving/TaxiDriveFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/Road.h"
#include "world/SampleMeshHeight.h"

using namespace fr;
using namespace fr::test;

namespace {

constexpr float kGrade = 0.18f;

float HillHeight(float /*x*/, float z) {
  if (z <= 70.0f || z >= 190.0f) return 0.0f;
  return z <= 130.0f ? -(z - 70.0f) * kGrade : -(190.0f - z) * kGrade;
}

}  // namespace

class TaxiHillTest : public TaxiDriveTest {
 protected:
  // The plus city with the hill on road A (points every 2 units, on a ground of 2-unit cells
  // around the road) and the taxi at start marker 1: northward in lane 2, toward the hill.
  void BuildHill() {
    SelectStage("A", 1, 1, "B", "1");
    TaxiTestWorld world(600.0f, HillHeight, 2.0f);
    std::vector<Vector3> pts;
    for (float z = 0.0f; z <= 200.0f; z += 2.0f) pts.emplace_back(0.0f, HillHeight(0.0f, z), z);
    BuildPlusCity(world, pts);
    taxi = world.AddTaxi();
    world.Finish();
  }

  // The body's height over the ground under it (about 0 when it rests on its wheels).
  float OverGround() const {
    const Vector3 p = body()->position();
    return p.y - drive()->meshHeight->SampleHeight(p);
  }
  float Tilt() const { return Vector3::Angle(body()->rotation() * Vector3::up(), Vector3::up()); }
};

TEST_F(TaxiHillTest, LaneChangesDownAndUpTheHillKeepTheBodyOnItsWheels) {
  struct Case {
    float startZ;  // where the change begins (the taxi has landed from the crest at z = 70 by 90)
    bool left;
    const char* what;
  };
  const Case cases[] = {{92.0f, true, "down the hill, left"}, {112.0f, true, "into the dip, left"},
                        {145.0f, true, "up out of the dip, left"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Reset();
    BuildHill();
    ASSERT_NE(drive()->meshHeight, nullptr);
    DriveOff();
    ASSERT_TRUE(StepUntil([&] { return body()->position().z >= c.startZ; }));
    ASSERT_GT(Speed(), 12.0f);
    const float before = OverGround();
    drive()->ChangeLine(c.left, false);
    ASSERT_TRUE(drive()->IsChangeLine());
    float lowest = before, highest = before, worstTilt = 0.0f;
    const bool done = StepUntil(
        [&] {
          lowest = std::min(lowest, OverGround());
          highest = std::max(highest, OverGround());
          worstTilt = std::max(worstTilt, Tilt());
          return !drive()->IsChangeLine();
        },
        200);
    EXPECT_TRUE(done);
    // The body rides on its wheels: a few centimetres of give, neither sunk into the road nor
    // lifted off it.
    EXPECT_GT(lowest, before - 0.1f) << "started at " << before;
    EXPECT_LT(highest, before + 0.1f) << "started at " << before;
    EXPECT_LT(worstTilt, 20.0f);
  }
}
