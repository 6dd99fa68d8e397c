// The end of trips and stages on the plus city: arrival and time-out with their slow motion, the
// stop effect, the next passengers' re-boosts, the game over with its rank, success, quests and
// won stage; a trip ending only once; missing trip markers; the bonuses and their points.
#include <set>

#include "core/ConfigStage.h"
#include "core/PlayerPersistentData.h"
#include "driving/TaxiDriveFixture.h"
#include "driving/TripChain.h"
#include "driving/TripScore.h"
#include "platform/scene/ClassRegistry.h"

using namespace fr;
using namespace fr::test;
using TaxiState = Constant::TaxiState;
using MsgType = Constant::MsgType;
using Kind = TripOutcome::Kind;

namespace {

class TripChainTest : public TaxiDriveTest {
 protected:
  // A stage of `guests` passengers from start marker 1: trip 1 to goal marker 1, trips 2 and 3
  // to goal markers 1 and 2 (the plus city has one; `secondGoal` adds the other).
  void BuildStage(const std::string& guests, bool secondGoal = true) {
    SelectStage("A", 1, 1, "B");
    ConfigStage& s = *GlobalStaticData::curStageConfig;
    s.guest_num = guests;
    s.guest1_addtime = "25";
    s.guest2_addtime = "30";
    s.guest2_goal_roadid = "B";
    s.guest2_goal_name = "Fish Market";
    s.guest2_goal_pic = "dest_fish";
    s.guest3_goal_roadid = "E";
    s.guest3_goal_name = "Ferry";
    s.guest3_goal_pic = "dest_ferry";
    GlobalStaticData::stageLevel = 1;
    GlobalStaticData::curStateInfo = DynamicStageInfo{};
    GlobalStaticData::comboCount = 0;
    TaxiTestWorld world;
    BuildPlusCity(world);
    if (secondGoal) goal2 = world.AddGoalMarker({120, 0, 220});
    taxi = world.AddTaxi();
    world.Finish();
    drive()->uiSpeedDEl.Subscribe([this](MsgType t, const std::string& s) { hud.push_back({t, s, Time::time()}); });
    drive()->onOutcome = [this](const TripOutcome& o) { outcomes.push_back(o); };
  }
  int Count(Kind k) const {
    int n = 0;
    for (const auto& o : outcomes) n += o.kind == k;
    return n;
  }
  const TripOutcome* Last(Kind k) const {
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
      if (it->kind == k) return &*it;
    }
    return nullptr;
  }
  // Steps until an outcome of kind `k` has come `n` times.
  bool StepUntilOutcome(Kind k, int n = 1, int maxFrames = 3000) {
    return StepUntil([&] { return Count(k) >= n; }, maxFrames);
  }
  std::vector<std::string> Texts(MsgType t) const {
    std::vector<std::string> out;
    for (const auto& m : Messages(t)) out.push_back(m.text);
    return out;
  }

  std::vector<TripOutcome> outcomes;
  GameObject* goal2 = nullptr;
};

}  // namespace

TEST_F(TripChainTest, ThreePassengersChainWithReBoostsAndTheStageIsWon) {
  BuildStage("3");
  Step();
  for (int trip = 0; trip < 3; ++trip) {
    SCOPED_TRACE("trip " + std::to_string(trip + 1));
    DriveOff();
    const float arrived = Time::time();
    drive()->gameObject()->SendMessage("ArriveDestination");
    EXPECT_EQ(drive()->taxiState, TaxiState::Idel);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.004f);
    EXPECT_EQ(Texts(MsgType::ShowDistance).back(), "0");
    ASSERT_NE(Last(Kind::PanelPush), nullptr);
    EXPECT_EQ(Last(Kind::PanelPush)->name, "BRAKE_PANEL");

    // The stop effect comes 0.4 s of game time later (2 s of real time) and restores the clock.
    ASSERT_TRUE(StepUntilOutcome(Kind::TimeScale, 2 * (trip + 1) + 1));  // +1: the start's reset
    EXPECT_NEAR(Time::time() - arrived, 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Messages(MsgType::StopTiming).size(), static_cast<size_t>(trip + 1));
    EXPECT_EQ(GlobalStaticData::curStateInfo.rank, 1);
    if (trip == 2) break;

    // The next passenger boards 2.5 s later where the taxi stands, and it boosts 2.5 s after that.
    EXPECT_EQ(Count(Kind::PanelBack), trip + 1);
    const Vector3 stopped = body()->position();
    ASSERT_TRUE(StepUntilOutcome(Kind::ReBoost, trip + 1));
    EXPECT_NEAR(Time::time() - arrived, 2.9f, 0.05f);
    EXPECT_EQ(drive()->curGuestNum, trip + 1);
    EXPECT_EQ(drive()->taxiState, TaxiState::Wait);
    EXPECT_LT(Vector3::Distance(stopped, body()->position()), 1.0f);
    EXPECT_EQ(Texts(MsgType::AddTiming).back(), trip == 0 ? "25" : "30");
    EXPECT_EQ(Texts(MsgType::SetTarget).back(), trip == 0 ? "dest_fish&Fish Market" : "dest_ferry&Ferry");
    EXPECT_EQ(GlobalStaticData::curStateInfo.crazyStopTime, 0) << "the stop bonus comes once, at the end";
  }
  // The stage is over: the stop bonus, the traffic cleared, the game over 1 s later.
  const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  EXPECT_EQ(run.crazyStopTime, 1);
  EXPECT_GE(run.crazyStop, 3);
  EXPECT_LE(run.crazyStop, 6);
  EXPECT_TRUE(run.bSuccess);
  EXPECT_EQ(Count(Kind::GameOver), 0);
  ASSERT_TRUE(StepUntilOutcome(Kind::GameOver));
  const TripOutcome* over = Last(Kind::GameOver);
  EXPECT_EQ(over->rank, 1);
  EXPECT_TRUE(over->success);
  EXPECT_EQ(over->name, "GAME_OVER_PANEL");
  EXPECT_EQ(Count(Kind::ReBoost), 2);
  EXPECT_EQ(Count(Kind::Arrive), 3);
  // Won and saved: the profile read back from the store has the stage.
  EXPECT_EQ(PlayerPersistentData::Instance().StageProc().GetOr("1", 0), 1);
  PlayerPersistentData::Instance().Load();
  EXPECT_EQ(PlayerPersistentData::Instance().StageProc().GetOr("1", 0), 1);
  StepSeconds(3.0f);
  EXPECT_EQ(Count(Kind::GameOver), 1);
}

TEST_F(TripChainTest, ATimeOutLosesTheStageAndTheTripEndsOnlyOnce) {
  BuildStage("2");
  Step();
  DriveOff();
  const float out = Time::time();
  drive()->gameObject()->SendMessage("TimeOver");
  EXPECT_EQ(drive()->taxiState, TaxiState::Idel);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  // The braking taxi sliding into the destination, and a late countdown: neither ends it again.
  drive()->gameObject()->SendMessage("ArriveDestination");
  drive()->gameObject()->SendMessage("TimeOver");
  EXPECT_EQ(Count(Kind::TimeOver), 1);
  EXPECT_EQ(Count(Kind::Arrive), 0);
  // 1 s of game time at half speed, then the stage ends lost: no second passenger.
  ASSERT_TRUE(StepUntilOutcome(Kind::GameOver));
  EXPECT_NEAR(Time::time() - out, 2.0f, 0.05f);
  const TripOutcome* over = Last(Kind::GameOver);
  EXPECT_FALSE(over->success);
  EXPECT_EQ(over->rank, 0);
  EXPECT_EQ(Count(Kind::ReBoost), 0);
  EXPECT_EQ(GlobalStaticData::curStateInfo.crazyStopTime, 1) << "a lost stage still gets its stop bonus";
  EXPECT_EQ(PlayerPersistentData::Instance().StageProc().GetOr("1", 0), 0);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TripChainTest, APassengerWithoutMarkersEndsTheStageAfterTheTripsThatHaveThem) {
  // Trip 3 would need start and goal marker 2; the city has only goal marker 1.
  std::vector<std::string> errors;
  const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  BuildStage("3", false);
  Step();
  for (int trip = 0; trip < 2; ++trip) {
    DriveOff();
    drive()->gameObject()->SendMessage("ArriveDestination");
    if (trip == 0) {
      ASSERT_TRUE(StepUntilOutcome(Kind::ReBoost));
    }
  }
  ASSERT_TRUE(StepUntilOutcome(Kind::GameOver));
  Log::RemoveSink(sink);
  EXPECT_TRUE(Last(Kind::GameOver)->success);
  EXPECT_EQ(Count(Kind::ReBoost), 1);
  bool named = false;
  for (const auto& e : errors) named |= e.find("passenger 3") != std::string::npos && e.find("marker 2") != std::string::npos;
  EXPECT_TRUE(named) << "the log names the passenger and the missing marker";
}

TEST(TripChainGuests, AStageWithoutAUsablePassengerCountHasOne) {
  Log::SetStderr(false);
  ConfigStage s;
  s.id = "7";
  for (const auto& [text, want] : std::vector<std::pair<std::string, int>>{{"3", 3}, {"1", 1}, {"", 1}, {"two", 1}, {"0", 1}, {"-2", 1}}) {
    s.guest_num = text;
    EXPECT_EQ(TripChain::GuestCount(&s), want) << text;
  }
  EXPECT_EQ(TripChain::GuestCount(nullptr), 1);
  Log::SetStderr(true);
}

TEST(TripScorePoints, BonusPointsTruncateTheProduct) {
  struct Case {
    int combo, level;
    float r;
    int points;
  };
  const Case cases[] = {
      {0, 1, 0.0f, 0},       // 0.11: the first combo of stage 1 pays nothing
      {0, 1, 0.0999f, 0},
      {8, 1, 0.0f, 0},       // 0.99
      {8, 1, 0.05f, 1},      // 1.04: the random factor can lift it over a whole number
      {14, 10, 0.05f, 3},    // 1.05 x 1.5 x 2 = 3.15
      {50, 999, 0.0f, 514},  // 51 x 0.1 x 100.9 = 514.6
      {50, 1000, 0.05f, 0},  // the tutorial
      {50, 10000, 0.05f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TripScore::BonusPoints(c.combo, c.level, c.r), c.points) << c.combo << " " << c.level << " " << c.r;
  }
  // The crush stage (10001) scores at level 100: its first smash pays 1, a combo of 4 pays 5.
  EXPECT_EQ(TripScore::ScoreLevel(false, 7), 7);
  EXPECT_EQ(TripScore::ScoreLevel(true, 10001), 100);
  EXPECT_EQ(TripScore::BonusPoints(0, TripScore::ScoreLevel(true, 10001), 0.0f), 1);
  EXPECT_EQ(TripScore::BonusPoints(4, TripScore::ScoreLevel(true, 10001), 0.0f), 5);
  EXPECT_EQ(TripScore::ComboText(0, "ct"), "0.00&ct");
  EXPECT_EQ(TripScore::ComboText(514, "cc"), "514.00&cc");
  EXPECT_EQ(TripScore::CheerClip(1, 2), "npc_male_cheer02");
  EXPECT_EQ(TripScore::CheerClip(2, 4), "npc_female_cheer04");
  EXPECT_EQ(TripScore::CheerClip(0, 9), "npc_female_cheer09");
}

TEST_F(TripChainTest, BonusesCountAndShowAsCombos) {
  BuildStage("1");
  Step();
  DriveOff();
  GlobalStaticData::stageLevel = 99;  // (c + 1) x 0.1 x 10.9: 1 point from the first combo
  GameObject* go = drive()->gameObject();
  go->SendMessage("DealCrazyCrash", {2});
  go->SendMessage("DealCrazyCrash", {2});
  go->SendMessage("DealCrazyCrash", {1});
  go->SendMessage("DealCrazyPick");
  go->SendMessage("DealCrazyThrough");
  const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  EXPECT_EQ(run.crazyCrashTime, 3);
  EXPECT_EQ(run.hitSmallCarFlyTimes, 2);
  EXPECT_EQ(run.hitBigCarFlyTimes, 1);
  EXPECT_EQ(run.crazyCrash, 3);
  EXPECT_EQ(run.crazyPickTime, 1);
  EXPECT_EQ(run.crazyPick, 1);
  EXPECT_EQ(run.crazyThroughTime, 1);
  EXPECT_EQ(run.crazyThrough, 1);
  const std::vector<std::string> want = {"1.00&cc", "1.00&cc", "1.00&cc", "1.00&cp", "1.00&ct"};
  EXPECT_EQ(Texts(MsgType::Combo), want);
  EXPECT_EQ(Count(Kind::Combo), 5);

  // The stop bonus is a whole number from 3 to 6, every one of them drawn, from the seeded source.
  std::set<int> seen;
  Random::InitState(11);
  std::vector<int> first;
  for (int i = 0; i < 40; ++i) {
    const int before = run.crazyStop;
    go->SendMessage("DealCrazyStop");
    first.push_back(run.crazyStop - before);
    seen.insert(run.crazyStop - before);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  Random::InitState(11);
  for (int i = 0; i < 40; ++i) {
    const int before = run.crazyStop;
    go->SendMessage("DealCrazyStop");
    ASSERT_EQ(run.crazyStop - before, first[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(Texts(MsgType::Combo).back(), std::to_string(first.back()) + "&cs");
}

TEST_F(TripChainTest, OnlyAPlayersLaneChangePastACarPaysAThroughBonus) {
  BuildStage("1");
  Step();
  DriveOff();
  const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  drive()->bIsInNpcCarRay = true;  // a car straight ahead
  drive()->ChangeLine(true, false);
  ASSERT_EQ(drive()->LastRefusal(), nullptr);
  EXPECT_EQ(run.crazyThroughTime, 1);
  // A big car hit during the change undoes it: the car ahead is the one hit, which pays nothing;
  // the undo is taken even while the taxi swings into a drift.
  drive()->taxiState = TaxiState::Draft;
  const int lane = engine()->curve;
  drive()->ReverseChangeLine();
  EXPECT_EQ(drive()->LastRefusal(), nullptr);
  EXPECT_NE(engine()->curve, lane);
  EXPECT_EQ(run.crazyThroughTime, 1);
  EXPECT_EQ(Count(Kind::Combo), 1);
}
