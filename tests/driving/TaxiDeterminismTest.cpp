// The same scripted run gives the same state: fixed steps, seeded randomness, no wall clock.
#include "driving/TaxiDriveFixture.h"
#include "platform/roads/Road.h"

using namespace fr;
using namespace fr::test;

namespace {

struct RunResult {
  uint64_t hash = 0;
  float distance = 0;
  std::string road;
};

}  // namespace

class DeterminismTest : public TaxiDriveTest {
 protected:
  // 30 s of a trip: boost, a lane change, nitro, a drift held into the crossing, a release.
  RunResult ScriptedRun() {
    World::Reset();
    Random::InitState(1234);
    hud.clear();
    Build(1);
    const Vector3 start = body()->position();
    RunResult r;
    for (int frame = 1; frame <= 1500; ++frame) {
      Step();
      switch (frame) {
        case 400: drive()->ChangeLine(true, false); break;
        case 520: drive()->SpeedUp(); break;
        case 600: drive()->Drift(true); break;
        default: break;
      }
      if (frame > 600 && drive()->isDrift && drive()->isInputDrift && engine()->Kn() >= 1) drive()->CancelDrift();
      r.distance = std::max(r.distance, Vector3::Distance(start, body()->position()));
    }
    r.hash = TaxiStateHash(taxi);
    r.road = drive()->roadInfo.theRoad ? drive()->roadInfo.theRoad->name() : "-";
    return r;
  }
};

TEST_F(DeterminismTest, SameScriptSameStateAfterThirtySeconds) {
  const RunResult a = ScriptedRun();
  const RunResult b = ScriptedRun();
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.road, b.road);
  // Pinned: the release and sanitizer builds reach this very state. A change that moves it changes
  // how the taxi drives; say so in its commit and pin the new value.
  EXPECT_EQ(a.hash, 0xa4f5b0bf2824017aull) << std::hex << a.hash;
  // The run did drive: off the start, through the crossing with the drift, onto W.
  EXPECT_GT(a.distance, 200.0f);
  EXPECT_EQ(a.road, "W");
}
