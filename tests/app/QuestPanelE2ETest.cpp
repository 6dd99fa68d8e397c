// The quest screen in the real game: a returning player opens it from the menu's top bar and
// collects a finished quest by tapping the buttons where they are on screen; the coins and the
// collected state are there after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EncryptedPrefs.h"
#include "platform/Prefs.h"
#include "support/Launch.h"

namespace fr {
namespace {

using json = nlohmann::json;
using test::EventLines;
using test::Launch;

constexpr const char* kRows = "Canvas/UIQuestPanel/Card/List/Viewport/Content/";

class QuestPanelE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_quest_e2e_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What a returning player's store holds: the tutorial done, some coins, diamonds and fuel,
  // two main quests finished and waiting to be collected.
  void SeedProfile() {
    ASSERT_TRUE(Prefs::Open(dir_));
    EncryptedPrefs::ResetCache();
    EncryptedPrefs::SetInt("playerExp", 1000);  // not a first start
    EncryptedPrefs::SetInt("guide", 21);
    EncryptedPrefs::SetInt("guideTurnBack", 4);
    EncryptedPrefs::SetFloat("coins", 500);
    EncryptedPrefs::SetFloat("diamonds", 30);
    EncryptedPrefs::SetInt("power", 3);
    EncryptedPrefs::SetInt("quest_state1", 1);
    EncryptedPrefs::SetInt("quest_proc1", 1);
    EncryptedPrefs::SetInt("quest_state5", 1);  // "Fender Bender", fourth in the list: below the fold
    EncryptedPrefs::SetInt("quest_proc5", 5);
    ASSERT_TRUE(EncryptedPrefs::Save());
    Prefs::Close();
    EncryptedPrefs::ResetCache();
  }
  // A store value as the next launch would read it.
  template <class F>
  auto Stored(F read) {
    EXPECT_TRUE(Prefs::Open(dir_));
    EncryptedPrefs::ResetCache();
    auto v = read();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    return v;
  }
  std::vector<json> Run(const std::vector<json>& script, const std::string& extra = "") {
    const std::string file = dir_ + "/touches.jsonl";
    std::ofstream out(file);
    for (const json& line : script) out << line.dump() << "\n";
    out.close();
    test::Outcome r = Launch("--headless --data-dir " + dir_ + " --ui-script " + file + extra);
    EXPECT_EQ(r.code, 0) << r.out;
    return EventLines(r.out);
  }
  static json Tap(double t, const std::string& on) { return {{"t", t}, {"touch", "tap"}, {"on", on}}; }
  // The events of a kind, in order.
  static std::vector<json> Of(const std::vector<json>& events, const char* kind) {
    std::vector<json> out;
    for (const json& e : events)
      if (e.value("event", "") == kind) out.push_back(e);
    return out;
  }
  // The state of a quest in the last list shown, -1 when it was not listed.
  static int ListedState(const std::vector<json>& events, const std::string& id) {
    const auto lists = Of(events, "quests");
    if (lists.empty()) return -1;
    for (const json& row : lists.back()["rows"])
      if (row["quest"] == id) return row["state"].get<int>();
    return -1;
  }

  std::string dir_;
};

TEST_F(QuestPanelE2E, TapsCollectFinishedQuestsAndTheRewardsAreStillThereAfterARestart) {
  SeedProfile();
  // The menu first; then the quest tab, quest 1's collect button, the alert's OK, a second tap on
  // the collected row (it pays nothing), a swipe up the list to quest 5 and its collect button.
  const std::string row1 = std::string(kRows) + "Quest_1/BtnCollect";
  const std::string row5 = std::string(kRows) + "Quest_5/BtnCollect";
  const std::string ok = "Canvas/UIQuestPanel/Alert/AlertCard/BtnOk";
  std::vector<json> events = Run({Tap(3.0, "Canvas/UITopPanel/Btn2"), Tap(4.0, row1), Tap(5.0, ok), Tap(5.5, row1),
                                  {{"t", 6.0}, {"touch", "swipe"}, {"from", {540, 700}}, {"to", {540, 1200}}, {"ms", 300}},
                                  Tap(8.0, row5), Tap(9.0, ok)});
  const auto dump = [](const std::vector<json>& ev) {
    std::string all;
    for (const json& e : ev) all += e.dump() + "\n";
    return all;
  };
  bool questPushed = false;
  for (const json& e : Of(events, "panel")) questPushed |= e.value("push", "") == "QUEST_PANEL";
  ASSERT_TRUE(questPushed) << dump(events);
  ASSERT_FALSE(Of(events, "quests").empty());
  const json shown = Of(events, "quests").front();
  EXPECT_EQ(shown["tab"], "main");
  EXPECT_EQ(shown["rows"][0]["quest"], "1");
  EXPECT_EQ(ListedState(events, "1"), 1) << "listed as waiting to be collected";
  EXPECT_EQ(ListedState(events, "4"), -1) << "quest 4 waits for quest 3";
  std::vector<double> coins;
  for (const json& e : Of(events, "coins")) coins.push_back(e["coins"].get<double>());
  EXPECT_EQ(coins, (std::vector<double>{500, 800, 1100})) << "300 coins for each quest, once\n" << dump(events);
  EXPECT_EQ(Of(events, "summary").back()["panels"].back(), "QUEST_PANEL");

  // The next launch: the menu shows the coins, the quest list shows both quests collected, and
  // the store still holds everything (diamonds and fuel untouched by quests).
  std::vector<json> again = Run({Tap(3.0, "Canvas/UITopPanel/Btn2")});
  ASSERT_FALSE(Of(again, "coins").empty()) << dump(again);
  EXPECT_EQ(Of(again, "coins").front()["coins"], 1100);
  EXPECT_EQ(ListedState(again, "1"), 2) << dump(again);
  EXPECT_EQ(ListedState(again, "5"), 2);
  EXPECT_EQ(Stored([] { return EncryptedPrefs::GetInt("quest_state1", -1); }), 2);
  EXPECT_EQ(Stored([] { return EncryptedPrefs::GetInt("quest_state5", -1); }), 2);
  EXPECT_FLOAT_EQ(Stored([] { return EncryptedPrefs::GetFloat("coins", -1); }), 1100);
  EXPECT_FLOAT_EQ(Stored([] { return EncryptedPrefs::GetFloat("diamonds", -1); }), 30);
}

// Quest progress from the garage: the daily "upgrade a taxi" quest's GO opens the garage, one
// upgrade there finishes it, and the quest list shows it ready to collect.
TEST_F(QuestPanelE2E, GoOpensTheGarageWhereAnUpgradeFinishesTheDailyUpgradeQuest) {
  SeedProfile();
  std::vector<json> events =
      Run({Tap(3.0, "Canvas/UITopPanel/Btn2"), Tap(4.0, "Canvas/UIQuestPanel/Card/Tabs/BtnDaily"),
           {{"t", 5.0}, {"touch", "swipe"}, {"from", {540, 700}}, {"to", {540, 1200}}, {"ms", 300}},
           Tap(6.5, std::string(kRows) + "Quest_105/BtnGo"), Tap(7.5, "Canvas/UICarSelectPanel/PanelCarInfo/BtnUp"),
           Tap(8.5, "Canvas/UITopPanel/Btn2"), Tap(9.5, "Canvas/UIQuestPanel/Card/Tabs/BtnDaily")});
  std::vector<std::string> pushes;
  for (const json& e : Of(events, "panel"))
    if (e.contains("push")) pushes.push_back(e["push"]);
  EXPECT_EQ(pushes, (std::vector<std::string>{"SPLASH_PANEL", "STAGESELECT_PANEL", "QUEST_PANEL", "CAR_SELECT_PANEL", "QUEST_PANEL"}));
  const auto lists = Of(events, "quests");
  ASSERT_GE(lists.size(), 3u);
  EXPECT_EQ(lists[1]["tab"], "daily");
  EXPECT_EQ(ListedState({lists[1]}, "105"), 0);
  EXPECT_EQ(lists.back()["tab"], "daily");
  EXPECT_EQ(ListedState(events, "105"), 1) << "one upgrade in the garage finished it";
  EXPECT_EQ(Of(events, "coins").back()["coins"], 100) << "the upgrade cost 400 of the 500 coins";
}

}  // namespace
}  // namespace fr
