// The brake mini-game: the needle's five steps on real time while the game runs slowed, and the
// first press of a profile reported once.
#include <map>
#include <string>
#include <vector>

#include "screens/HudPanelFixture.h"

namespace fr::test {
namespace {

class UIBrakePanelTest : public HudPanelFixture {};

// The needle's angle about the view axis, -180..180.
float Angle(const Transform* t) {
  const float z = t->localRotation().eulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

}  // namespace

TEST_F(UIBrakePanelTest, EachTapMovesTheNeedleTwentyDegreesUpToFiftyOnRealTime) {
  // The arrival's slow motion: the panel still answers at full speed.
  Time::SetTimeScale(0.2f);
  UIBrakePanel* brake = MakeBrake();
  EXPECT_NEAR(Angle(brake->needle), -50.0f, 0.01f);
  EXPECT_EQ(brake->angle(), -50);
  Log::SetStderr(false);  // no taxi model in this world to play the arrival
  for (const int want : {-30, -10, 10, 30, 50, 50, 50}) {
    SCOPED_TRACE(want);
    brake->BrakeBtnPress();
    Frames(3);
    EXPECT_NEAR(brake->brakeBtn->transform()->localScale().x, 0.9f, 0.01f);
    brake->BrakeBtnClick();
    EXPECT_EQ(brake->angle(), want);
    Frames(30);  // 0.6 s of real time, 0.12 s of game time
    EXPECT_NEAR(Angle(brake->needle), static_cast<float>(want), 0.01f);
    EXPECT_NEAR(brake->needle->localScale().x, 1.0f, 0.01f);
    EXPECT_NEAR(brake->brakeBtn->transform()->localScale().x, 1.2f, 0.01f);
  }
  Log::SetStderr(true);
  // The next arrival starts from the bottom again.
  brake->OnEnter();
  Frames(2);
  EXPECT_EQ(brake->angle(), -50);
  EXPECT_NEAR(Angle(brake->needle), -50.0f, 0.01f);
}

TEST_F(UIBrakePanelTest, TheFirstPressOfAProfileIsReportedOnce) {
  std::vector<std::string> events;
  GlobalStaticData::SetAnalyticsHandler(
      [&](const std::string& name, const std::map<std::string, std::string>&) {
        if (name == "press_brake_ok") events.push_back(name);
      });
  UIBrakePanel* brake = MakeBrake();
  for (int i = 0; i < 3; ++i) brake->BrakeBtnPress();
  brake->OnEnter();
  brake->BrakeBtnPress();
  EXPECT_EQ(events, std::vector<std::string>{"press_brake_ok"});
  // Kept in the profile: a later session does not report it again.
  PlayerPersistentData::Instance().Load();
  EXPECT_EQ(PlayerPersistentData::Instance().IsFirstBrakePanel(), 1);
  brake->BrakeBtnPress();
  EXPECT_EQ(events.size(), 1u);
  GlobalStaticData::SetAnalyticsHandler(nullptr);
}

TEST(UIBrakePanelCurve, TheAuthoredEaseRunsStraightBetweenItsKeys) {
  const std::vector<Vector2> keys{{0, 0}, {0.5f, 1.1f}, {1, 1}};
  struct Case {
    float t, want;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.55f}, Case{0.5f, 1.1f}, Case{0.75f, 1.05f}, Case{1, 1},
                       Case{2, 1}}) {
    EXPECT_NEAR(UIBrakePanel::CurveAt(keys, c.t), c.want, 1e-5f) << c.t;
  }
  // Without keys: an ease-out from 0 to 1.
  EXPECT_FLOAT_EQ(UIBrakePanel::CurveAt({}, 0), 0);
  EXPECT_FLOAT_EQ(UIBrakePanel::CurveAt({}, 1), 1);
  EXPECT_GT(UIBrakePanel::CurveAt({}, 0.5f), 0.5f);
}

}  // namespace fr::test
