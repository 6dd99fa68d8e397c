/*
 * Drives quest progress end to end against a player profile and a small quest table: triggers
 * raise progress, a reached target marks a quest finished, and collecting pays the reward. The
 * fixture loads the profile once before a test body runs. After that, tests change it through
 * triggers or setters and relaunch to see what the store kept. State and progress live in the
 * profile as maps keyed by quest id, and the tests look at the encrypted prefs separately because
 * memory and store differ until something saves. Relaunching also matters after the table or the
 * day changes, since the checks on new rows and on daily resets come after a fresh load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CalendarDay.h"
#include "core/QuestProgress.h"
#include "GameDataFixture.h"

namespace fr {
namespace {

using test::Noon;
using test::Quest;
using PD = PlayerPersistentData;
constexpr int32_t kUnfinished = static_cast<int32_t>(Constant::QuestState::Unfinished);
constexpr int32_t kFinished = static_cast<int32_t>(Constant::QuestState::Finished);
constexpr int32_t kRecieved = static_cast<int32_t>(Constant::QuestState::Recieved);
constexpr int32_t kFinishStage = static_cast<int32_t>(Constant::QuestGoType::FinishStage);
constexpr int32_t kHitFlyCar = static_cast<int32_t>(Constant::QuestGoType::HitFlyCar);
constexpr int32_t kUpgradeCar = static_cast<int32_t>(Constant::QuestGoType::UpgradeCar);

// Each test starts on a freshly loaded profile with the default tables, and reads quests through
// short helpers that return -1 for an id the profile lacks, so a missing row cannot pass for
// Unfinished, which is stored as 0.
class QuestProgressTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    GlobalStaticData::SetAnalyticsHandler([this](const std::string& name, const std::map<std::string, std::string>& d) {
      // A question mark is appended unless the event carries its own name as a key with the value
      // "1". Comparing events_ with plain names therefore checks the payload as well as the name
      // and order.
      events_.push_back(name + (d.count(name) && d.at(name) == "1" ? "" : "?"));
    });
    PD& p = PD::Instance();
    p.PreLoad();
    p.Load();
    // Drops whatever loading reported, so events_ holds just what the test body causes.
    events_.clear();
  }
  PD& P() { return PD::Instance(); }
  int32_t State(const char* id) { return P().QuestState().GetOr(id, -1); }
  int32_t Proc(const char* id) { return P().QuestProc().GetOr(id, -1); }
  // A run's end, as the taxi controller reports it.
  void RunEnds(int32_t stage, int32_t bigCars = 0, int32_t smallCars = 0) {
    // For this goal type the parameter is the stage and the amount is one run. For the car hits
    // below, the parameter is the car size (1 big, 2 small) and the amount is the number of hits.
    P().TriggerQuest(kFinishStage, stage, 1);
    P().TriggerQuest(kHitFlyCar, 1, bigCars);
    P().TriggerQuest(kHitFlyCar, 2, smallCars);
  }

  std::vector<std::string> events_;
};

TEST_F(QuestProgressTest, FinishStageCountsAnyStageOrOneStage) {
  RunEnds(1);
  RunEnds(10001);
  EXPECT_EQ(Proc("1"), 2);
  EXPECT_EQ(State("1"), kUnfinished);
  EXPECT_EQ(State("2"), kUnfinished) << "1,5,1 waits for stage 5";
  RunEnds(5);
  EXPECT_EQ(Proc("1"), 3);
  EXPECT_EQ(State("1"), kFinished);
  EXPECT_EQ(State("2"), kFinished);
  EXPECT_EQ(Proc("2"), 1);
  // The order matters: the daily quest's event comes ahead of the two main ones, which finish in
  // the third run, and daily quests use a different event prefix.
  EXPECT_EQ(events_, (std::vector<std::string>{"Daily_complete_5", "quest_complete_1", "quest_complete_2"}));
}

TEST_F(QuestProgressTest, ProgressStopsAtTheTargetAndDoneQuestsDoNotMove) {
  RunEnds(1, 4);
  EXPECT_EQ(Proc("3"), 4);
  // 4 + 8 would be 12, so progress is cut to the target of 10 rather than stored as an overshoot.
  RunEnds(1, 8);
  EXPECT_EQ(Proc("3"), 10);
  EXPECT_EQ(State("3"), kFinished);
  RunEnds(1, 8);
  EXPECT_EQ(Proc("3"), 10);
  RunEnds(1, 0, 50);
  EXPECT_EQ(Proc("3"), 10) << "small cars do not count for a big-car quest";
  // Setting the state by hand while progress is still 0 shows that the state alone stops a quest
  // from advancing, not a full progress count.
  P().QuestState().Set("4", kRecieved);
  P().TriggerQuest(kUpgradeCar, 0, 1);
  EXPECT_EQ(Proc("4"), 0);
  // Nothing is saved until the next save.
  EXPECT_EQ(EncryptedPrefs::GetInt("quest_proc3", -1), 0);
  // Progress sits in memory until here: the store still had 0 while the profile already had 10.
  P().SaveQuest();
  EXPECT_EQ(EncryptedPrefs::GetInt("quest_proc3", -1), 10);
}

TEST_F(QuestProgressTest, CollectingPaysOnceAndSavesAtOnce) {
  for (int i = 0; i < 5; ++i) RunEnds(5);
  ASSERT_EQ(State("2"), kFinished);
  P().SetCoins(1000);
  EXPECT_EQ(P().Power(), 5);

  // Kind 0 is paid as coins, 1000 + 150 = 1150, and kind 1 as power, 5 + 2 = 7. KeyAt and ValueAt
  // take positions in the returned map, not reward kinds.
  OrderedMap<int32_t, int32_t> paid = QuestProgress::CollectReward(P(), "2");  // 0,150|1,2
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid.KeyAt(0), 0);
  EXPECT_EQ(paid.ValueAt(0), 150);
  EXPECT_EQ(paid.KeyAt(1), 1);
  EXPECT_EQ(paid.ValueAt(1), 2);
  EXPECT_EQ(P().Coins(), 1150);
  EXPECT_EQ(P().Power(), 7) << "rewards are not capped at 5";
  EXPECT_EQ(State("2"), kRecieved);

  EXPECT_TRUE(QuestProgress::CollectReward(P(), "2").empty()) << "a second collect pays nothing";
  EXPECT_TRUE(QuestProgress::CollectReward(P(), "3").empty()) << "an unfinished quest pays nothing";
  EXPECT_TRUE(QuestProgress::CollectReward(P(), "nope").empty());
  EXPECT_EQ(P().Coins(), 1150);

  // Already in the store, without a full save.
  PD& again = Relaunch();
  EXPECT_EQ(again.Coins(), 1150);
  EXPECT_EQ(again.Power(), 7);
  EXPECT_EQ(again.QuestState().GetOr("2", -1), kRecieved);
}

TEST_F(QuestProgressTest, DailyQuestsStartOverOnANewDay) {
  // Year, month and day are joined without padding, so 7 March 2024 gives 2024, 3 and 7.
  EXPECT_EQ(EncryptedPrefs::GetString("dayinfo", ""), "202437");
  RunEnds(5);  // finishes daily 5 and main 2
  P().TriggerQuest(kUpgradeCar, 0, 1);
  P().Save();
  ASSERT_EQ(State("5"), kFinished);

  // Same day: left alone.
  Relaunch();
  EXPECT_EQ(State("5"), kFinished);
  EXPECT_EQ(State("4"), kFinished);

  // Next day: daily quests back to 0, main quests kept.
  SetToday(Noon(2024, 3, 8));
  const std::string stamp = "202438";
  Relaunch();
  EXPECT_EQ(State("5"), kUnfinished);
  EXPECT_EQ(Proc("5"), 0);
  EXPECT_EQ(State("4"), kUnfinished);
  EXPECT_EQ(State("2"), kFinished);
  // Quest 1 keeps the single run counted yesterday, so the reset leaves a main quest's partial
  // progress alone too.
  EXPECT_EQ(Proc("1"), 1);
  EXPECT_EQ(EncryptedPrefs::GetString("dayinfo", ""), stamp);
  // The reset is saved by the load's own save.
  EXPECT_EQ(EncryptedPrefs::GetInt("quest_state5", -1), 0);
}

TEST_F(QuestProgressTest, DayStampsHaveNoLeadingZeros) {
  EXPECT_EQ((CalendarDay{2024, 3, 7}).Stamp(), "202437");
  EXPECT_EQ((CalendarDay{2024, 12, 25}).Stamp(), "20241225");
  EXPECT_EQ((CalendarDay{2024, 3, 7}).ShortDate(), "3/7/2024");
  EXPECT_EQ(CalendarDay::At(Noon(2025, 1, 31)), (CalendarDay{2025, 1, 31}));
}

TEST_F(QuestProgressTest, GoalsAndRewardsParseOrAreSkipped) {
  auto g = QuestProgress::ParseGoal("3,1,10");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->goType, 3);
  EXPECT_EQ(g->param, 1);
  EXPECT_EQ(g->target, 10);
  // In turn: no text, too few fields, a field that is not a number, and the wrong separator.
  for (const char* bad : {"", "1,0", "1,x,3", "1;0;3"}) EXPECT_FALSE(QuestProgress::ParseGoal(bad)) << bad;
  EXPECT_EQ(QuestProgress::ParseRewards("0,150|1,2"), (std::vector<std::pair<int32_t, int32_t>>{{0, 150}, {1, 2}}));
  // A malformed pair is dropped on its own and the pairs after it still count.
  EXPECT_EQ(QuestProgress::ParseRewards("0:150|1,2"), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  EXPECT_TRUE(QuestProgress::IsDaily("1"));
  EXPECT_FALSE(QuestProgress::IsDaily("0"));
  EXPECT_FALSE(QuestProgress::IsDaily(""));

  // A quest with a broken goal is passed over; the others still advance.
  SetTables({test::Car("0", 1)}, {Quest("8", "0", "broken"), Quest("9", "0", "1,0,1", "0,10|0,5")}, {}, {});
  // Loading after the table swap gives the new ids their entries. Quest 8 gets one as well, so
  // below it reads Unfinished and not -1, although its goal cannot be parsed.
  PD& p = Relaunch();
  p.TriggerQuest(kFinishStage, 3, 1);
  EXPECT_EQ(p.QuestState().GetOr("8", -1), kUnfinished);
  ASSERT_EQ(p.QuestState().GetOr("9", -1), kFinished);
  // Both pairs are of kind 0, so they merge into one entry of 10 + 5.
  OrderedMap<int32_t, int32_t> paid = QuestProgress::CollectReward(p, "9");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid.ValueAt(0), 15) << "equal kinds add up";
}

TEST_F(QuestProgressTest, DailyQuestsStartOverOnEveryOtherDayWhateverTheClockSays) {
  // 11 January and 1 November share the stamp "2024111"; the clock then jumps far ahead, far
  // back, and back to a day already seen: each different day starts the daily quests over, and
  // a second start on the same day does not.
  struct Step {
    std::chrono::system_clock::time_point day;
    // Whether the relaunch at the end of the step should find a day other than the one stored by
    // the load before it. The first step is compared with the fixture's 7 March 2024.
    bool resets;
  };
  const Step steps[] = {{Noon(2024, 1, 11), true},  {Noon(2024, 1, 11), false}, {Noon(2024, 11, 1), true},
                        {Noon(2200, 6, 30), true},  {Noon(1971, 2, 3), true},   {Noon(1971, 2, 3), false},
                        {Noon(2024, 11, 1), true}};
  for (const Step& s : steps) {
    SetToday(s.day);
    RunEnds(5);  // finishes daily 5 (and main 2 the first time)
    // Saving after the clock has moved must not record the new day. If it did, the relaunch would
    // see an unchanged day and the finished daily quest would stay finished.
    P().Save();
    ASSERT_EQ(State("5"), kFinished);
    Relaunch();
    EXPECT_EQ(State("5"), s.resets ? kUnfinished : kFinished) << CalendarDay::At(s.day).ShortDate();
    EXPECT_EQ(State("2"), kFinished) << "main quests never start over";
    EXPECT_EQ(EncryptedPrefs::GetString("dayinfo", ""), CalendarDay::At(s.day).Stamp());
  }
}

TEST_F(QuestProgressTest, AProfileFromBeforeTheDateKeyStillResetsByItsStamp) {
  RunEnds(5);
  P().Save();
  // What an older build left: the stamp alone.
  EncryptedPrefs::SetString("dayinfo_date", "");
  Relaunch();
  EXPECT_EQ(State("5"), kFinished) << "same stamp, same day";
  // Cleared again so that the second relaunch, too, has only the stamp to compare. This time the
  // stamp is for 6 March while the clock says 7 March.
  EncryptedPrefs::SetString("dayinfo_date", "");
  EncryptedPrefs::SetString("dayinfo", "202436");
  Relaunch();
  EXPECT_EQ(State("5"), kUnfinished);
  // The padded form with separators is written back by the load, and unlike the stamp it cannot
  // mean two different days.
  EXPECT_EQ(EncryptedPrefs::GetString("dayinfo_date", ""), "2024-03-07");
}

TEST_F(QuestProgressTest, ListedByTabPredecessorAndKnownGoal) {
  // Builds a row with its predecessor set; "0" in the last argument means it waits for nothing.
  auto q = [](const char* id, const char* type, const char* goal, const char* front) {
    auto r = Quest(id, type, goal);
    r->front = front;
    return r;
  };
  SetTables({test::Car("0", 1)},
            {q("1", "0", "1,0,1", "0"), q("2", "0", "4,0,1", "1"), q("101", "1", "1,0,3", "0"),
             q("102", "1", "1,0,6", "101"), q("7", "0", "9,0,1", "0"), q("8", "0", "oops", "0"),
             q("9", "1", "3,2,5", "gone"), q("10", "0", "2,0,1", "0")},
            {}, {});
  PD& p = Relaunch();
  p.QuestState().Set("7", kFinished);  // whatever the store holds for a row we cannot show stays
  // Collects ids in table order, which is why "10" follows "2" and "9" comes last in the expected
  // lists.
  auto listed = [&](int32_t tab) {
    std::vector<std::string> ids;
    for (const auto& [id, quest] : GlobalStaticData::diccQuest)
      if (QuestProgress::IsListed(p, *quest, tab)) ids.push_back(id);
    return ids;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(listed(0), (V{"1", "10"})) << "2 waits for 1; unknown goals 7 and 8 are left out";
  EXPECT_EQ(listed(1), (V{"101", "9"})) << "a predecessor the table lacks holds nothing back";
  // A predecessor opens the next quest once it is Finished, collected or not: 2 appears after 1
  // finishes, 102 after 101 is collected. The quests that are done stay listed themselves.
  p.QuestState().Set("1", kFinished);
  p.QuestState().Set("101", kRecieved);
  EXPECT_EQ(listed(0), (V{"1", "2", "10"}));
  EXPECT_EQ(listed(1), (V{"101", "102", "9"}));
  EXPECT_EQ(p.QuestState().GetOr("7", -1), kFinished);
  p.Save();
  EXPECT_EQ(EncryptedPrefs::GetInt("quest_state7", -1), kFinished);
}

TEST_F(QuestProgressTest, ARewardOfAnotherKindIsNeitherPaidNorReported) {
  SetTables({test::Car("0", 1)}, {Quest("9", "0", "1,0,1", "2,50|0,10")}, {}, {});
  PD& p = Relaunch();
  p.TriggerQuest(kFinishStage, 1, 1);
  // The balance is compared with itself before and after, so the test does not depend on the
  // starting amount.
  const float diamonds = p.Diamonds();
  OrderedMap<int32_t, int32_t> paid = QuestProgress::CollectReward(p, "9");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid.KeyAt(0), 0);
  EXPECT_EQ(paid.ValueAt(0), 10);
  EXPECT_EQ(p.Diamonds(), diamonds);
}

}  // namespace
}  // namespace fr
