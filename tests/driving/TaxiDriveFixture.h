#pragma once
// Shared set-up of the taxi tests: a fresh world and profile, the plus city, the taxi, and a
// recorder of the HUD messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "driving/TaxiEngine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/spline/Shape.h"
#include "support/TaxiTestWorld.h"
#include "support/TempDir.h"

namespace fr::test {

struct HudMessage {
  Constant::MsgType type;
  std::string text;
  float time;
};

class TaxiDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
    Random::InitState(7);
    SetUpGame(dir_);
  }
  void TearDown() override {
    World::Reset();
    TearDownGame();
    Log::SetStderr(true);
  }

  // The plus city with the stage starting at marker `startMarker` of road "A".
  void Build(int startMarker = 1, const std::string& startRoad = "A", int goalMarker = 1,
             const std::string& stageType = "1") {
    SelectStage(startRoad, startMarker, goalMarker, "B", stageType);
    TaxiTestWorld world;
    BuildPlusCity(world);
    taxi = world.AddTaxi();
    world.Finish();
    drive()->uiSpeedDEl.Subscribe([this](Constant::MsgType t, const std::string& s) {
      hud.push_back({t, s, Time::time()});
    });
  }

  PlayerDrive* drive() const { return taxi.drive; }
  TaxiEngine* engine() const { return taxi.engine; }
  Rigidbody* body() const { return taxi.body; }
  Shape* Lane(int i) const { return engine()->pathArr[static_cast<size_t>(i)].get(); }
  Shape* WorkingPath() const { return engine()->path.get(); }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
  static void StepSeconds(float s) { Step(static_cast<int>(std::lround(s / 0.02f))); }
  // Steps until `done` holds, at most `maxFrames`; false if it never did.
  static bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Through the start: boost at 5 s, Moving at 7 s.
  void DriveOff() {
    ASSERT_TRUE(StepUntil([this] { return drive()->taxiState == Constant::TaxiState::Moving; }, 500));
  }

  // Sideways distance from the taxi to the working path (the path point nearest it).
  float OffPath() const {
    const Vector3 p = body()->position();
    const SplineHit h = WorkingPath()->NearestPointXZ(p, 15);
    return std::hypot(p.x - h.point.x, p.z - h.point.z);
  }
  float Speed() const { return body()->velocity().magnitude(); }
  float Yaw() const { return body()->rotation().eulerAngles().y; }
  std::vector<HudMessage> Messages(Constant::MsgType t) const {
    std::vector<HudMessage> out;
    for (const auto& m : hud) {
      if (m.type == t) out.push_back(m);
    }
    return out;
  }

  TempDir dir_;
  TaxiParts taxi;
  std::vector<HudMessage> hud;
};

}  // namespace fr::test
