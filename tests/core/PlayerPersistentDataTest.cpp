#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameDataFixture.h"

namespace fr {
namespace {

using test::Noon;
using PD = PlayerPersistentData;

class PlayerPersistentDataTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
  }
  // A first launch: PreLoad, Load.
  PD& Launch() {
    PD& p = PD::Instance();
    p.PreLoad();
    p.Load();
    return p;
  }
};

TEST_F(PlayerPersistentDataTest, FreshInstallDefaults) {
  std::vector<std::string> events;
  GlobalStaticData::SetAnalyticsHandler(
      [&](const std::string& name, const std::map<std::string, std::string>&) { events.push_back(name); });
  PD& p = PD::Instance();
  p.PreLoad();
  EXPECT_TRUE(p.FirstTimePlaying());
  EXPECT_EQ(p.Audio(), 0.5f);
  EXPECT_EQ(p.Music(), 0.5f);
  p.Load();

  EXPECT_EQ(p.Coins(), 2000);
  EXPECT_EQ(p.Diamonds(), 200);
  EXPECT_EQ(p.Power(), 5);
  EXPECT_EQ(p.PlayerExp(), 1000);
  EXPECT_EQ(p.PlayerLevel(), 1);
  EXPECT_EQ(p.GuideStep(), 0);
  EXPECT_EQ(p.GuideTurnBack(), 0);
  EXPECT_EQ(p.StageNum(), 0);
  EXPECT_EQ(p.ID(), std::to_string(NowSeconds()));
  EXPECT_EQ(p.Nick(), "crazy" + p.ID());
  EXPECT_EQ(p.Account(), "crazy" + p.ID());
  EXPECT_EQ(p.RegistDate(), "3/7/2024");
  EXPECT_EQ(EncryptedPrefs::GetString("registDate", ""), "3/7/2024");

  ASSERT_EQ(p.PlayerDataList().size(), 3u);
  EXPECT_EQ(p.CurrentCarId(), "0");
  ASSERT_NE(p.CurrentCar(), nullptr);
  EXPECT_EQ(p.CurrentCar(), p.GetPlayerData("0"));
  const std::vector<int> maxLv{5, 3, 2};
  for (int i = 0; i < 3; ++i) {
    const PD::PlayerData* car = p.GetPlayerData(std::to_string(i));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->lv, 1);
    EXPECT_EQ(car->locked, i == 0 ? 1 : 0) << "car " << i;
    EXPECT_EQ(car->maxLv, maxLv[i]);
  }
  EXPECT_EQ(p.StageBestScore(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(p.StageProc().size(), 4u);
  EXPECT_EQ(p.QuestState().size(), 5u);
  EXPECT_EQ(events, (std::vector<std::string>{"first_lunch", "first_start"}));

  // The closing save makes the next start an ordinary one.
  events.clear();
  PD& again = Relaunch();
  EXPECT_FALSE(again.FirstTimePlaying());
  EXPECT_EQ(again.Coins(), 2000);
  EXPECT_TRUE(events.empty());
}

TEST_F(PlayerPersistentDataTest, ProfileSurvivesAReopenOfTheStore) {
  PD& p = Launch();
  p.SetCoins(1234);
  p.SetPower(2);
  p.SetDiamonds(17);
  p.SetGuideStep(21);
  p.SetGuideTurnBack(3);
  p.SetStageNum(12);
  p.SetIsFirstBrakePanel(1);
  p.SetSysTime(1700000000);
  p.SetLastCryshTime(1700001234);
  p.SetNick("driver");
  p.GetPlayerData("1")->locked = 1;
  p.GetPlayerData("1")->lv = 3;
  p.SetCurrentCarId("1");
  p.StageBestScore()[2] = 90;
  p.StageHonor()[1] = 2;
  p.StageProc()["1"] = 1;
  p.setAudio(0, 0);
  p.Save();
  const std::string id = p.ID();

  PD& q = Relaunch();
  EXPECT_EQ(q.Coins(), 1234);
  EXPECT_EQ(q.Power(), 2);
  EXPECT_EQ(q.Diamonds(), 17);
  EXPECT_EQ(q.GuideStep(), 21);
  EXPECT_EQ(q.GuideTurnBack(), 3);
  EXPECT_EQ(q.StageNum(), 12);
  EXPECT_EQ(q.IsFirstBrakePanel(), 1);
  EXPECT_EQ(q.SysTime(), 1700000000);
  EXPECT_EQ(q.LastCryshTime(), 1700001234);
  EXPECT_EQ(q.Nick(), "driver");
  EXPECT_EQ(q.ID(), id);
  EXPECT_EQ(q.Audio(), 0);
  EXPECT_EQ(q.Music(), 0);
  EXPECT_EQ(q.CurrentCarId(), "1");
  EXPECT_EQ(q.CurrentCar()->lv, 3);
  EXPECT_EQ(q.CurrentCar()->locked, 1);
  EXPECT_EQ(q.StageBestScore()[2], 90);
  EXPECT_EQ(q.StageHonor()[1], 2);
  EXPECT_EQ(*q.StageProc().Get("1"), 1);
  EXPECT_EQ(q.RegistDate(), "3/7/2024");
}

TEST_F(PlayerPersistentDataTest, TutorialRestartPoints) {
  const std::vector<std::pair<int, int>> steps{{0, 0},  {1, 0},  {3, 0},  {5, 0},   {6, 7},   {8, 7},
                                               {9, 9},  {10, 9}, {11, 9}, {12, 13}, {16, 13}, {17, 18},
                                               {19, 18}, {20, 20}, {21, 21}};
  Launch();
  for (auto [saved, loaded] : steps) {
    EncryptedPrefs::SetInt("guide", saved);
    EXPECT_EQ(Relaunch().GuideStep(), loaded) << "saved " << saved;
  }
  for (auto [saved, loaded] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 4}}) {
    EncryptedPrefs::SetInt("guideTurnBack", saved);
    EXPECT_EQ(Relaunch().GuideTurnBack(), loaded) << "saved " << saved;
  }
  Constant::isDebug = true;
  EncryptedPrefs::SetInt("guide", 3);
  PD& p = Relaunch();
  EXPECT_EQ(p.GuideStep(), 21);
  EXPECT_EQ(p.GuideTurnBack(), 4);
}

TEST_F(PlayerPersistentDataTest, CoinsOperationNeverLeavesLessThanNothing) {
  PD& p = Launch();
  struct Case {
    float balance;
    int32_t amount;
    bool ok;
    float after;
  };
  for (const Case& c : std::vector<Case>{{100, -100, true, 0}, {99, -100, false, 99}, {101, -100, true, 1}, {0, 0, true, 0},
                                         {0, 5, true, 5}, {10, -11, false, 10}, {2000, 150, true, 2150}}) {
    p.SetCoins(c.balance);
    EXPECT_EQ(p.CoinsOperation(c.amount), c.ok) << c.balance << " + " << c.amount;
    EXPECT_EQ(p.Coins(), c.after) << c.balance << " + " << c.amount;
  }
}

TEST_F(PlayerPersistentDataTest, NegativeStoredFuelLoadsAsZero) {
  Launch();
  EncryptedPrefs::SetInt("power", -3);
  EXPECT_EQ(Relaunch().Power(), 0);
}

TEST_F(PlayerPersistentDataTest, StagesAreStoredByPositionAndId) {
  PD& p = Launch();
  p.StageBestScore() = {11, 22, 33, 44};
  p.StagePreBestScore() = {1, 2, 3, 4};
  p.StageProc()["10001"] = 1;
  p.SaveStages();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(EncryptedPrefs::GetInt("stage_pre_best_score" + std::to_string(i), -1), 11 * (i + 1))
        << "the previous best is written with the best score";
    EXPECT_EQ(EncryptedPrefs::GetInt("stage_best_score" + std::to_string(i), -1), 11 * (i + 1));
  }
  EXPECT_EQ(EncryptedPrefs::GetInt("stage_proc10001", -1), 1);
  EXPECT_EQ(EncryptedPrefs::GetInt("stage_proc10000", -1), 0);
  EXPECT_EQ(EncryptedPrefs::GetInt("0_lv", -1), 1);
  EXPECT_EQ(EncryptedPrefs::GetInt("2_lock", -1), 0);
}

TEST_F(PlayerPersistentDataTest, CarStatsComeFromTheCarInUseAtItsLevel) {
  PD& p = Launch();
  EXPECT_EQ(p.GetMaxspeed(), 21.0f);
  EXPECT_EQ(p.GetAccel(), 6.0f);
  EXPECT_EQ(p.GetNirTime(), 3.0f);

  std::vector<std::string> events;
  GlobalStaticData::SetAnalyticsHandler(
      [&](const std::string& name, const std::map<std::string, std::string>&) { events.push_back(name); });
  p.CurrentCar()->CarUpdate();  // level 2, and the upgrade quest (4: 4,0,1) completes
  EXPECT_EQ(p.GetMaxspeed(), 22.0f);
  EXPECT_EQ(*p.QuestState().Get("4"), static_cast<int32_t>(Constant::QuestState::Finished));
  EXPECT_EQ(events, (std::vector<std::string>{"Daily_complete_4"}));

  LogCapture log;
  p.SetCurrentCarId("7");
  EXPECT_EQ(p.CurrentCarId(), "0") << "an unknown car leaves the car in use";
  EXPECT_TRUE(log.Contains("SetCurrentCarId"));
}

TEST_F(PlayerPersistentDataTest, DamagedCarEntriesStillGiveACarWithStats) {
  Launch();
  EncryptedPrefs::SetInt("0_lv", 40);        // no such level
  EncryptedPrefs::SetInt("1_lv", -2);
  EncryptedPrefs::SetString("currentCarId", "9");  // no such car
  PD& p = Relaunch();
  EXPECT_EQ(p.GetPlayerData("0")->lv, 5);
  EXPECT_EQ(p.GetPlayerData("1")->lv, 1);
  EXPECT_EQ(p.CurrentCarId(), "0");
  EXPECT_EQ(p.GetMaxspeed(), 25.0f);
  // The stored choice outlives the saves until the player picks a car of the table.
  p.Save();
  EXPECT_EQ(EncryptedPrefs::GetString("currentCarId"), "9");
  p.SetCurrentCarId("1");
  p.Save();
  EXPECT_EQ(EncryptedPrefs::GetString("currentCarId"), "1");

  // Ciphertext changed by hand: some value or the default, then clamped where it matters.
  for (const char* key : {"coins", "power", "audio", "guide", "0_lv", "quest_proc1", "systime", "currentCarId"})
    Prefs::SetString(EncryptedPrefs::GetEncodedKey(key), "00112233445566778899AABBCCDDEEFF");
  PD& r = Relaunch();
  EXPECT_NE(r.CurrentCar(), nullptr);
  EXPECT_GE(r.Power(), 0);
  EXPECT_GE(r.GetPlayerData("0")->lv, 1);
  EXPECT_LE(r.GetPlayerData("0")->lv, 5);
  EXPECT_GT(r.GetMaxspeed(), 0.0f);
  r.TriggerQuest(1, 1, std::numeric_limits<int32_t>::max());  // no overflow on a damaged count
}

TEST_F(PlayerPersistentDataTest, NothingIsSavedBeforeTheProfileIsLoaded) {
  PD& p = Launch();
  p.SetCoins(777);
  p.Save();
  PD::DestroyInstance();
  PD& fresh = PD::Instance();
  fresh.PreLoad();
  fresh.SetSysTime(NowSeconds());
  LogCapture log;
  fresh.Save();  // as the quit hook would during the loading screen
  EXPECT_TRUE(log.Contains("profile not loaded yet"));
  EXPECT_EQ(Relaunch().Coins(), 777);
}

TEST_F(PlayerPersistentDataTest, LoadWithoutPreLoadKeepsASavedProfile) {
  PD& p = Launch();
  p.SetCoins(55);
  p.Save();
  PD::DestroyInstance();
  PD& q = PD::Instance();
  q.Load();
  EXPECT_EQ(q.Coins(), 55);
  EXPECT_FALSE(q.FirstTimePlaying());
}

// Another program holds the store at launch: the saved profile is still read and played, the
// player is told once that progress cannot be saved, and the first save after the lock is gone
// writes the whole session.
TEST_F(PlayerPersistentDataTest, AStoreThatCannotBeWrittenPlaysTheProfileFromMemoryAndSaysSoOnce) {
  PD& p = Launch();
  p.SetCoins(1234);
  p.Save();
  Prefs::Close();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.Join("settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::vector<std::string> alerts;
  GlobalStaticData::SetAlertHandler([&](const std::string& msg, std::function<void()>) { alerts.push_back(msg); });
  PD::DestroyInstance();
  EncryptedPrefs::ResetCache();
  EXPECT_FALSE(Prefs::Open(dir_.path()));
  PD& q = PD::Instance();
  q.PreLoad();
  q.Load();  // ends with a save, which cannot reach the file
  EXPECT_FALSE(q.FirstTimePlaying());
  EXPECT_EQ(q.Coins(), 1234);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], PD::kCannotSaveText);
  q.SetCoins(1500);
  q.Save();
  q.SaveAccount();
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(q.ToldCannotSave());

  sqlite3_close(other);
  q.SetCoins(1600);
  q.Save();
  EXPECT_FALSE(Prefs::WritesFailing());
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(Relaunch().Coins(), 1600);
}

// The first save that fails usually comes in the loading screen, where no panel can show the
// notice: it waits for the first screen that can (a passing one does not count) and is shown
// there once, however many saves fail before or after. Both ways a store fails from the launch:
// another program holds the file, and the browser refuses its storage (the copies of the folder
// are not kept).
TEST_F(PlayerPersistentDataTest, TheCannotSaveNoticeWaitsForAScreenThatShowsItAndIsShownOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> harm;
    std::function<void()> mend;
  };
  sqlite3* other = nullptr;
  const Case cases[] = {
      {"held by another program",
       [&](const std::string& file) {
         ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr, nullptr,
                                nullptr),
                   SQLITE_OK);
       },
       [&] {
         sqlite3_close(other);
         other = nullptr;
       }},
      {"browser storage refused", [](const std::string&) { Prefs::SetDurable(false, "refused"); },
       [] { Prefs::SetDurable(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PD::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    ASSERT_TRUE(Prefs::Open(dir_.path()));
    PD& p = Launch();
    p.SetCoins(1234);
    p.Save();
    Prefs::Close();

    c.harm(dir_.Join("settings.db"));
    PD::DestroyInstance();
    EncryptedPrefs::ResetCache();
    Prefs::Open(dir_.path());
    PD& q = Launch();  // the loading screen: no alert handler yet
    EXPECT_EQ(q.Coins(), 1234);
    EXPECT_TRUE(Prefs::WritesFailing());
    EXPECT_TRUE(q.ToldCannotSave());
    EXPECT_TRUE(GlobalStaticData::IsAlertKept(PD::kCannotSaveText));
    q.SaveAccount();

    std::vector<std::string> alerts;
    bool canShow = false;  // the splash screen first
    GlobalStaticData::SetAlertHandler([&](const std::string& msg, std::function<void()>) { alerts.push_back(msg); },
                                      [&] { return canShow; });
    GlobalStaticData::ShowKeptAlerts();
    q.Save();
    EXPECT_TRUE(alerts.empty());

    canShow = true;  // the menu
    GlobalStaticData::ShowKeptAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], PD::kCannotSaveText);
    q.SetCoins(1500);
    q.Save();
    GlobalStaticData::ShowKeptAlerts();
    EXPECT_EQ(alerts.size(), 1u);

    // Saving comes back and then fails again: the player was told already this run.
    c.mend();
    q.Save();
    EXPECT_FALSE(Prefs::WritesFailing());
    Prefs::SetDurable(false, "full");
    q.Save();
    GlobalStaticData::ShowKeptAlerts();
    EXPECT_EQ(alerts.size(), 1u);
    Prefs::SetDurable(true);
    EXPECT_EQ(Relaunch().Coins(), 1500);
  }
}

// A notice still waiting when saving works again would tell the player something false: it is
// dropped, and the next failure raises it anew.
TEST_F(PlayerPersistentDataTest, AWaitingCannotSaveNoticeIsDroppedWhenASaveGoesThroughFirst) {
  PD& p = Launch();
  Prefs::SetDurable(false, "refused");
  p.Save();
  EXPECT_TRUE(GlobalStaticData::IsAlertKept(PD::kCannotSaveText));
  Prefs::SetDurable(true);
  p.Save();
  EXPECT_FALSE(GlobalStaticData::IsAlertKept(PD::kCannotSaveText));
  EXPECT_FALSE(p.ToldCannotSave());

  std::vector<std::string> alerts;
  GlobalStaticData::SetAlertHandler([&](const std::string& msg, std::function<void()>) { alerts.push_back(msg); });
  GlobalStaticData::ShowKeptAlerts();
  EXPECT_TRUE(alerts.empty());
  Prefs::SetDurable(false, "full");
  p.Save();
  p.Save();
  Prefs::SetDurable(true);
  EXPECT_EQ(alerts, std::vector<std::string>{PD::kCannotSaveText});
}

TEST_F(PlayerPersistentDataTest, OfflineFuelAndCrushCooldown) {
  PD& p = Launch();
  const int64_t now = NowSeconds();
  struct Case {
    int32_t power;
    int64_t away;
    int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{0, 899, 2},        // 14 min 59 s: two whole points
                                         {3, 300, 4},
                                         {4, 100000, 5},     // capped
                                         {2, 299, 2},
                                         {5, -600, 5},       // clock set back: nothing taken
                                         {1, -100000, 1},
                                         {2, -100, 2},
                                         {7, 900, 7},        // above the cap (a quest reward): kept
                                         {2, int64_t{1} << 40, 5},  // clock far forward: the cap
                                         {0, now, 5}}) {     // never put away (sysTime 0)
    p.SetPower(c.power);
    p.SetSysTime(now - c.away);
    EXPECT_EQ(p.ResumePowerOffline(now), c.expected) << c.power << " after " << c.away << " s";
  }
  p.SetPower(1);
  p.SetSysTime(std::numeric_limits<int64_t>::min());  // damaged: no overflow
  EXPECT_EQ(p.ResumePowerOffline(now), 5);
  p.SetSysTime(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(p.ResumePowerOffline(now), 5);  // never below what there was
  p.SetPower(0);
  EXPECT_EQ(p.ResumePowerOffline(now), 0);

  p.SetPower(4);
  EXPECT_EQ(p.ResumePower(1), 5);
  EXPECT_EQ(p.ResumePower(1), 5);
  p.SetPower(7);  // a quest reward may go beyond 5; regeneration leaves it there
  EXPECT_EQ(p.ResumePower(1), 7);

  p.SetLastCryshTime(now - 100);
  EXPECT_EQ(p.CryshRemainSeconds(now), Constant::resumeCryshTime - 100);
  p.SetLastCryshTime(now - Constant::resumeCryshTime);
  EXPECT_EQ(p.CryshRemainSeconds(now), 0);
}

}  // namespace
}  // namespace fr
