/*
 * Checks the static state and rules of GlobalStaticData: the selected stage, the tutorial gates,
 * fuel and first-day rules, car lookup, alerts and analytics. Most of the rules take their input
 * from static fields, the player profile, the pinned clock and the debug switch, so a test first
 * sets these and then asks. State carries over from one table row to the next, which is why the
 * loops set their inputs again for each row. The base fixture resets the statics and the profile
 * between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DynamicStageInfo.h"
#include "GameDataFixture.h"
#include "platform/scene/GameObject.h"

namespace fr {
namespace {

using test::Noon;

// Adds the default cars, stages and quests to the base fixture, so stage and car lookups have rows
// to find.
class GlobalStaticDataTest : public test::GameDataTest {
 protected:
  // The base set-up has to run first: it resets the statics, which would empty tables filled
  // before it.
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
  }
  // Fetched anew on each call, because the base fixture destroys the profile between tests and a
  // kept reference would dangle.
  PlayerPersistentData& P() { return PlayerPersistentData::Instance(); }
  // A null id clears the selection directly. SetCurStageConfig cannot do that, since it keeps the
  // previous stage when it is given an id it does not know.
  void Select(const char* id) {
    if (id)
      GlobalStaticData::SetCurStageConfig(id);
    else
      GlobalStaticData::curStageConfig.reset();
  }
};

TEST_F(GlobalStaticDataTest, StaticsStartAtTheirInitialValues) {
  // SetUp has just filled the tables, so a second reset is needed to see the initial values and to
  // show that the car table is emptied too.
  GlobalStaticData::ResetStatics();
  EXPECT_TRUE(GlobalStaticData::dicCars.empty());
  EXPECT_EQ(GlobalStaticData::curSceneName, "");
  EXPECT_EQ(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_EQ(GlobalStaticData::stageLevel, 1);
  EXPECT_EQ(GlobalStaticData::comboCount, 0);
  EXPECT_FALSE(GlobalStaticData::isPause);
  EXPECT_FALSE(GlobalStaticData::isShowGuide);
  const DynamicStageInfo& r = GlobalStaticData::curStateInfo;
  // Not everything starts at zero: a new record counts as a success and nirPercent is 1.
  EXPECT_TRUE(r.bSuccess);
  EXPECT_EQ(r.rank, 0);
  EXPECT_EQ(r.time, 0);
  EXPECT_EQ(r.nirPercent, 1);
}

TEST_F(GlobalStaticDataTest, ANewRunRecordStartsAtZero) {
  DynamicStageInfo& r = GlobalStaticData::curStateInfo;
  r.crazyCrash = 12;
  r.hitBigCarFlyTimes = 3;
  r.bSuccess = false;
  r.rank = 2;
  r.time = 4.5f;
  // Assigning a whole new record also resets the fields this test never touched, so a field added
  // later needs no reset line of its own.
  GlobalStaticData::curStateInfo = DynamicStageInfo{};
  EXPECT_EQ(GlobalStaticData::curStateInfo.crazyCrash, 0);
  EXPECT_EQ(GlobalStaticData::curStateInfo.hitBigCarFlyTimes, 0);
  EXPECT_TRUE(GlobalStaticData::curStateInfo.bSuccess);
  EXPECT_EQ(GlobalStaticData::curStateInfo.rank, 0);
}

// The id is read as a number, so the leading zeros of "0010001" drop out and stage 10001 is found.
// The number also becomes stageLevel.
TEST_F(GlobalStaticDataTest, SetCurStageConfigParsesTheIdAndRefusesUnknownOnes) {
  GlobalStaticData::SetCurStageConfig("0010001");
  ASSERT_NE(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_EQ(*GlobalStaticData::curStageConfig->id, "10001");
  EXPECT_EQ(GlobalStaticData::stageLevel, 10001);

  LogCapture log;
  // A number without a stage, a text that is no number, and an empty text. All of them leave both
  // the stage and the level as they were, so the two cannot drift apart.
  for (const char* bad : {"77", "abc", ""}) {
    GlobalStaticData::SetCurStageConfig(bad);
    EXPECT_EQ(*GlobalStaticData::curStageConfig->id, "10001") << bad;
    EXPECT_EQ(GlobalStaticData::stageLevel, 10001) << bad;
  }
  // One log line for each refused id, and none for a good one.
  EXPECT_EQ(log.Count("SetCurStageConfig"), 3);
}

TEST_F(GlobalStaticDataTest, IsCryshComparesTheTypeText) {
  EXPECT_FALSE(GlobalStaticData::IsCrysh()) << "no stage selected";
  Select("10001");
  EXPECT_TRUE(GlobalStaticData::IsCrysh());
  Select("1");
  EXPECT_FALSE(GlobalStaticData::IsCrysh());
  for (const char* type : {" 3", "03", "3 "}) {
    // The row is made by hand, since the default tables have no such types. The comparison is on
    // the exact text, so "03" and a 3 with a blank beside it do not count as "3".
    GlobalStaticData::curStageConfig = test::Stage("9", type);
    EXPECT_FALSE(GlobalStaticData::IsCrysh()) << "\"" << type << "\"";
  }
}

// These rows pin the rule: the guide is on up to step 5, later only while the overlay shows or
// stage 10000 is selected, and debug turns it off in every case. Steps 5 and 6 without stage and
// overlay mark the border.
TEST_F(GlobalStaticDataTest, IsGuideFollowsStepStageAndOverlay) {
  struct Case {
    int step;
    const char* stage;
    bool showGuide;
    bool debug;
    bool expected;
  };
  const std::vector<Case> cases{
      {0, nullptr, false, false, true},    {5, nullptr, false, false, true},   {6, nullptr, false, false, false},
      {6, nullptr, true, false, true},     {21, nullptr, false, false, false}, {21, nullptr, true, false, true},
      {21, "10000", false, false, true},   {30, "10000", false, false, true},  {21, "1", false, false, false},
      {0, nullptr, false, true, false},    {21, "10000", true, true, false},
  };
  for (const Case& c : cases) {
    P().SetGuideStep(c.step);
    Select(c.stage);
    GlobalStaticData::isShowGuide = c.showGuide;
    Constant::isDebug = c.debug;
    EXPECT_EQ(GlobalStaticData::IsGuide(), c.expected)
        << "step " << c.step << " stage " << (c.stage ? c.stage : "-") << " overlay " << c.showGuide << " debug " << c.debug;
  }
}

// The gates answer whether an action is still forbidden, so true means the player may not do it
// yet, whatever their names suggest.
TEST_F(GlobalStaticDataTest, TutorialGatesForTheDrivingActions) {
  // The first four fields are inputs and the last four are the expected answers, in the order in
  // which the loop checks them.
  struct Case {
    int step, turnBack;
    bool showGuide, debug;
    bool changeLine, drift, speedUp, turnBackForbidden;
  };
  // Read downwards, the rows show when each action opens: lane change with the overlay of step 1,
  // drift at step 4, nitro with the overlay of step 6, turning back once that overlay is gone. The
  // turn-back lesson then shuts the other three again while it shows, and frees turning back
  // itself at its step 2.
  const std::vector<Case> cases{
      // step, turnBack, overlay, debug | change line, drift, nitro, turn back forbidden
      {0, 0, false, false, true, true, true, true},     // before the first lesson: everything waits
      {1, 0, true, false, false, true, true, true},     // lane-change lesson showing
      {2, 0, false, false, true, true, true, true},     // between lane-change steps, no overlay
      {3, 0, true, false, false, true, true, true},
      {4, 0, true, false, false, false, true, true},    // drift lesson showing
      {5, 0, false, false, false, false, true, true},
      {6, 0, true, false, false, false, false, true},   // nitro lesson showing
      {6, 0, false, false, false, false, false, false}, // lessons done, nothing shown
      {21, 0, false, false, false, false, false, false},
      {21, 1, true, false, true, true, true, true},     // turn-back lesson step 1 showing
      {21, 2, true, false, true, true, true, false},    // turn-back lesson step 2 showing
      {21, 2, false, false, false, false, false, false},
      {0, 0, false, true, true, false, false, false},   // debug: only the lane-change rule stays
      {21, 1, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    P().SetGuideStep(c.step);
    P().SetGuideTurnBack(c.turnBack);
    GlobalStaticData::isShowGuide = c.showGuide;
    Constant::isDebug = c.debug;
    // Stage 10000 counts as guide on its own, so no stage is selected and only the four listed
    // inputs can decide.
    Select(nullptr);
    // All rows fail on the same source lines, so the trace is what tells which row went wrong.
    SCOPED_TRACE("step " + std::to_string(c.step) + " turnBack " + std::to_string(c.turnBack) + " overlay " +
                 std::to_string(c.showGuide) + " debug " + std::to_string(c.debug));
    EXPECT_EQ(GlobalStaticData::IsGuideOverChangeLine(), c.changeLine);
    EXPECT_EQ(GlobalStaticData::IsGuideOverDrift(), c.drift);
    EXPECT_EQ(GlobalStaticData::IsGuideOverSpeedUp(), c.speedUp);
    EXPECT_EQ(GlobalStaticData::IsGuideOverTurnBack(), c.turnBackForbidden);
  }
}

// With an argument the gate answers for one side: true asks about the left, false about the right.
// The overload without an argument, tested above, cannot tell them apart.
TEST_F(GlobalStaticDataTest, ALaneChangeLessonOnScreenAllowsOnlyTheSideItTeaches) {
  struct Case {
    int step;
    bool showGuide, leftForbidden, rightForbidden;
  };
  const std::vector<Case> cases{
      {1, true, false, true},    // "change to the left" on screen
      {2, true, true, false},    // "change to the right" on screen
      {1, false, true, true},    // lesson ahead, not on screen: neither
      {3, true, false, false},   // past the lane lessons: both sides
      {21, false, false, false},
  };
  for (const Case& c : cases) {
    P().SetGuideStep(c.step);
    // The turn-back lesson uses 1 and 2, and would shut lane changes while the overlay shows. The
    // value 3 lies past it, so only the lane lessons count here.
    P().SetGuideTurnBack(3);
    GlobalStaticData::isShowGuide = c.showGuide;
    Select(nullptr);
    SCOPED_TRACE("step " + std::to_string(c.step) + " overlay " + std::to_string(c.showGuide));
    EXPECT_EQ(GlobalStaticData::IsGuideOverChangeLine(true), c.leftForbidden);
    EXPECT_EQ(GlobalStaticData::IsGuideOverChangeLine(false), c.rightForbidden);
  }
}

// The border is strict: at 10 a stage is still free, and 11 is the first number that costs fuel.
TEST_F(GlobalStaticDataTest, FuelIsChargedAfterTheTenthWin) {
  P().SetStageNum(10);
  EXPECT_FALSE(GlobalStaticData::IsConsumePower());
  P().SetStageNum(11);
  EXPECT_TRUE(GlobalStaticData::IsConsumePower());
}

TEST_F(GlobalStaticDataTest, FirstDayIsTheRegistrationDate) {
  // The date is text in month/day/year order without leading zeros. It matches because SetUp pins
  // the clock to 7 March 2024.
  P().SetRegistDate("3/7/2024");
  EXPECT_TRUE(GlobalStaticData::IsFirstDay());
  // Only the clock moves on; the stored date stays, and one day later the answer is already false.
  SetToday(Noon(2024, 3, 8));
  EXPECT_FALSE(GlobalStaticData::IsFirstDay());
}

TEST_F(GlobalStaticDataTest, GetCarStaticDataFindsCarAndLevel) {
  auto row = GlobalStaticData::GetCarStaticData("0", 3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->lv, 3);
  // The fixture builds this car with a maxspeed of 20 + level, so 23 proves that the row of level
  // 3 was taken and not just any row of car "0".
  EXPECT_EQ(row->maxspeed, 23.0f);
  // Car "2" exists but has only two levels, while car "9" does not exist at all. Both give null,
  // so callers must check the result.
  EXPECT_EQ(GlobalStaticData::GetCarStaticData("2", 3), nullptr);
  EXPECT_EQ(GlobalStaticData::GetCarStaticData("9", 1), nullptr);
}

TEST_F(GlobalStaticDataTest, AlertsAndAnalyticsGoToTheirHandlersOrTheLog) {
  // No handler is set yet, so alerts and events end up as log lines. The second half sets handlers
  // and expects the calls there.
  LogCapture log;
  GlobalStaticData::ShowAlert("Not enough fuel,5 minute Recovery 1 Point.");
  EXPECT_TRUE(log.Contains("Not enough fuel,5 minute Recovery 1 Point."));
  GlobalStaticData::AnalyticsEvent("first_lunch", "first_lunch", "1");
  EXPECT_TRUE(log.Contains("first_lunch"));

  std::string shown;
  int confirmed = 0;
  GlobalStaticData::SetAlertHandler([&](const std::string& msg, std::function<void()> onConfirm) {
    shown = msg;
    // An alert may come without an action, and calling an empty std::function throws, so a handler
    // has to test it first.
    if (onConfirm) onConfirm();
  });
  GlobalStaticData::ShowAlert("hello", [&] { ++confirmed; });
  EXPECT_EQ(shown, "hello");
  EXPECT_EQ(confirmed, 1);
  GlobalStaticData::ShowAlert("no action");  // an empty action is fine
  EXPECT_EQ(shown, "no action");

  std::vector<std::string> sent;
  GlobalStaticData::SetAnalyticsHandler([&](const std::string& name, const std::map<std::string, std::string>& data) {
    // A failing ASSERT_EQ leaves only this lambda, not the test. The event is then missing from
    // `sent`, and the comparison further down fails as well.
    ASSERT_EQ(data.size(), 1u);
    sent.push_back(name + ":" + data.begin()->first + "=" + data.begin()->second);
  });
  GlobalStaticData::AnalyticsEvent("a", "k1", "v1");
  GlobalStaticData::AnalyticsEvent("b", "k2", "v2");
  EXPECT_EQ(sent, (std::vector<std::string>{"a:k1=v1", "b:k2=v2"}));
  // The static map holds only the latest event. If pairs piled up, k1 would still be here and the
  // size check in the handler would fail on the second event.
  EXPECT_EQ(GlobalStaticData::analyticsData, (std::map<std::string, std::string>{{"k2", "v2"}}));
}

TEST_F(GlobalStaticDataTest, TheClientGetsItsOwnCopyOfEachEvent) {
  std::vector<std::map<std::string, std::string>> got;
  std::vector<const std::map<std::string, std::string>*> seen;
  GlobalStaticData::SetAnalyticsHandler([&](const std::string&, const std::map<std::string, std::string>& d) {
    // The address is kept for comparison only. The map behind it may be gone once the handler
    // returns, so its content is copied into `got`.
    seen.push_back(&d);
    got.push_back(d);
  });
  GlobalStaticData::AnalyticsEvent("first_lunch", "first_lunch", "1");
  GlobalStaticData::AnalyticsEvent("first_start", "first_start", "1");
  ASSERT_EQ(seen.size(), 2u);
  // The handler must not be given the shared static map, because the next event rewrites it and
  // would change data a client still holds.
  EXPECT_NE(seen[0], &GlobalStaticData::analyticsData);
  EXPECT_EQ(got[0], (std::map<std::string, std::string>{{"first_lunch", "1"}}));
  EXPECT_EQ(got[1], (std::map<std::string, std::string>{{"first_start", "1"}}));
}

TEST_F(GlobalStaticDataTest, TheSceneInstanceRegistersItself) {
  // The static functions work without a scene object, so a null instance is a normal state that
  // callers have to expect.
  EXPECT_EQ(GlobalStaticData::Instance(), nullptr);
  GameObject* go = GameObject::Create("Global");
  auto* g = go->AddComponent<GlobalStaticData>();
  EXPECT_EQ(GlobalStaticData::Instance(), g);
  GlobalStaticData::PauseGame(true);
  EXPECT_TRUE(GlobalStaticData::isPause);
  // Resetting the world destroys the component, which must clear the instance pointer, or
  // Instance() would hand out a dead object.
  World::Reset();
  EXPECT_EQ(GlobalStaticData::Instance(), nullptr);
  EXPECT_TRUE(GlobalStaticData::isPause) << "state is static, not the instance's";
}

// Alerts raised where nothing can show them wait, each text once, and come up in the order they
// were raised when a screen can show them; a plain alert there is only logged, never kept.
TEST_F(GlobalStaticDataTest, AlertsThatMustBeReadWaitForAScreenThatCanShowThem) {
  GlobalStaticData::ShowAlertWhenPossible("first");
  GlobalStaticData::ShowAlert("plain");
  GlobalStaticData::ShowAlertWhenPossible("second");
  GlobalStaticData::ShowAlertWhenPossible("first");
  std::vector<std::string> shown;
  bool canShow = false;
  // The second callback tells whether a screen can show alerts at the moment. Merely setting a
  // handler is not enough to bring up the waiting ones.
  GlobalStaticData::SetAlertHandler([&](const std::string& msg, std::function<void()>) { shown.push_back(msg); },
                                    [&] { return canShow; });
  GlobalStaticData::ShowKeptAlerts();
  EXPECT_TRUE(shown.empty());
  canShow = true;
  GlobalStaticData::ShowKeptAlerts();
  // The repeated call shows that alerts leave the queue when they are shown; otherwise each text
  // would appear twice.
  GlobalStaticData::ShowKeptAlerts();
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
  // The result tells whether the text was still waiting, so a caller can tell a withdrawn alert
  // from one the player has already seen.
  EXPECT_FALSE(GlobalStaticData::WithdrawKeptAlert("first")) << "already shown";
  GlobalStaticData::ShowAlertWhenPossible("third");  // a screen can show it now
  EXPECT_EQ(shown.back(), "third");
  EXPECT_FALSE(GlobalStaticData::IsAlertKept("third"));
}

}  // namespace
}  // namespace fr
