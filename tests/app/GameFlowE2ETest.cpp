// The whole game from its launch, headless on the real scenes, tables and templates: a first
// start goes from the loading screen through the splash screen into the tutorial map; a later
// start (the tutorial done) reaches the main menu with its top bar; a profile naming a car or a
// stage the tables lack, and a clock far from the stored stamp, still reach the menu, are
// logged, and lose nothing of the profile.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "platform/Prefs.h"
#include "platform/WallClock.h"
#include "support/Launch.h"

using fr::test::Launch;
using nlohmann::json;

namespace {

class GameFlowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_flow_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  fr::test::Outcome Run(const std::string& args = "") { return Launch("--headless " + args + " --data-dir " + dir_); }
  // Edits the profile between two launches, as another install or a hand would.
  template <class F>
  void EditProfile(F edit) {
    ASSERT_TRUE(fr::Prefs::Open(dir_));
    fr::EncryptedPrefs::ResetCache();
    edit();
    fr::EncryptedPrefs::Save();
    fr::Prefs::Close();
    fr::EncryptedPrefs::ResetCache();
  }
  template <class F>
  void ReadProfile(F read) {
    ASSERT_TRUE(fr::Prefs::Open(dir_));
    fr::EncryptedPrefs::ResetCache();
    read();
    fr::Prefs::Close();
    fr::EncryptedPrefs::ResetCache();
  }
  // A panel of another screen: pushed when its template is in the tree, else the push is tried
  // and logged.
  static void ExpectPush(const std::vector<json>& ev, const std::string& out, const std::string& type,
                         const std::string& templateName) {
    if (std::filesystem::exists(std::string(FR_SOURCE_DIR) + "/assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/" +
                                templateName + ".json")) {
      EXPECT_NE(First(ev, "panel", "push", type), nullptr) << type << "\n" << out;
    } else {
      EXPECT_NE(out.find("of " + type), std::string::npos) << type << "\n" << out;
    }
  }
  std::string Script(const std::string& text) {
    const std::string p = dir_ + "/taps.jsonl";
    std::FILE* f = std::fopen(p.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return p;
  }
  static std::vector<std::string> Scenes(const std::vector<json>& ev) {
    std::vector<std::string> out;
    for (const auto& e : ev) {
      if (e.value("event", "") == "scene") out.push_back(e.value("scene", ""));
    }
    return out;
  }
  static const json* First(const std::vector<json>& ev, const std::string& kind, const std::string& key = "",
                           const std::string& value = "") {
    for (const auto& e : ev) {
      if (e.value("event", "") == kind && (key.empty() || (e.contains(key) && e[key] == value))) return &e;
    }
    return nullptr;
  }

  std::string dir_;
};

TEST_F(GameFlowE2E, FirstStartGoesToTheTutorialMapAndALaterStartToTheMainMenu) {
  auto first = Run();
  ASSERT_EQ(first.code, 0) << first.out;
  auto ev = fr::test::EventLines(first.out);
  EXPECT_EQ(Scenes(ev), (std::vector<std::string>{"LoadingScene", "Splash", "super_neo4_3"})) << first.out;
  EXPECT_NE(First(ev, "panel", "push", "SPLASH_PANEL"), nullptr) << first.out;
  const json* stage = First(ev, "stage");
  ASSERT_NE(stage, nullptr) << first.out;
  EXPECT_EQ((*stage)["stage"], "10000");
  EXPECT_EQ((*stage)["map"], "super_neo4_3");
  EXPECT_EQ(First(ev, "topBar"), nullptr) << "no menu on a first start";
  EXPECT_NE(first.out.find("loading done; next scene super_neo4_3"), std::string::npos);

  // The tutorial marked done in the profile.
  EditProfile([] { fr::EncryptedPrefs::SetInt("guide", static_cast<int32_t>(fr::Constant::GuideStep::guide_crysh_1) + 1); });
  // Taps on the top bar's buttons where the screen shows them, from the very start of the run.
  const std::string taps = Script(
      "{\"rt\": 1.0, \"touch\": \"tap\", \"on\": \"Canvas/UITopPanel/Btn2\"}\n"
      "{\"rt\": 1.5, \"touch\": \"tap\", \"on\": \"Canvas/UITopPanel/Btn3\"}\n");
  auto second = Run("--ui-script " + taps);
  ASSERT_EQ(second.code, 0) << second.out;
  ev = fr::test::EventLines(second.out);
  EXPECT_EQ(Scenes(ev), (std::vector<std::string>{"LoadingScene", "Splash", "Main"})) << second.out;
  ExpectPush(ev, second.out, "STAGESELECT_PANEL", "UIStageSelectPanel");
  // The quest and garage buttons sit at the bottom (origin bottom-left, 1080 x 1920).
  const json* quest = First(ev, "touch", "on", "Canvas/UITopPanel/Btn2");
  ASSERT_NE(quest, nullptr) << second.out;
  EXPECT_NEAR((*quest)["at"][0].get<double>(), 540, 1);
  EXPECT_NEAR((*quest)["at"][1].get<double>(), 960 - 740, 1);
  ASSERT_NE(First(ev, "touch", "on", "Canvas/UITopPanel/Btn3"), nullptr) << second.out;
  // The buttons switch screens once a screen is up to switch from.
  if (std::filesystem::exists(std::string(FR_SOURCE_DIR) +
                              "/assets/Resources/Demo1_UIFramework/Prefabs/UIPanel/UIStageSelectPanel.json")) {
    ExpectPush(ev, second.out, "QUEST_PANEL", "UIQuestPanel");
    ExpectPush(ev, second.out, "CAR_SELECT_PANEL", "UICarSelectPanel");
  }
  const json* bar = First(ev, "topBar");
  ASSERT_NE(bar, nullptr) << second.out;
  EXPECT_EQ((*bar)["coins"], "2000");  // the first start's grant, saved
  EXPECT_EQ((*bar)["fuel"], 5);
  EXPECT_EQ((*bar)["name"].get<std::string>().rfind("crazy", 0), 0u);
  // The quit stamped the profile.
  ReadProfile([] {
    const int64_t stamp = fr::EncryptedPrefs::GetLong("systime", 0);
    EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(fr::WallClock::TimeStamp(true)), 60.0);
  });
}

TEST_F(GameFlowE2E, AProfileTheTablesDoNotFullyKnowStillReachesTheMenuAndKeepsWhatItHolds) {
  ASSERT_EQ(Run().code, 0);  // a first start makes the profile
  const int64_t future = fr::WallClock::TimeStamp(true) + 10LL * 365 * 24 * 3600;
  EditProfile([&] {
    fr::EncryptedPrefs::SetInt("guide", static_cast<int32_t>(fr::Constant::GuideStep::guide_crysh_1) + 1);
    fr::EncryptedPrefs::SetString("currentCarId", "77");  // no such car
    fr::EncryptedPrefs::SetInt("77_lv", 3);
    fr::EncryptedPrefs::SetInt("stage_proc99999", 1);      // no such stage
    fr::EncryptedPrefs::SetInt("power", 3);
    fr::EncryptedPrefs::SetLong("systime", future);        // the clock was set back ten years
  });
  auto r = Run();
  ASSERT_EQ(r.code, 0) << r.out;
  const auto ev = fr::test::EventLines(r.out);
  EXPECT_EQ(Scenes(ev).back(), "Main") << r.out;
  EXPECT_NE(r.out.find("the car in use \"77\" is not in the car table"), std::string::npos) << r.out;
  const json* bar = First(ev, "topBar");
  ASSERT_NE(bar, nullptr) << r.out;
  EXPECT_EQ((*bar)["fuel"], 3) << "a stamp in the future takes no fuel";
  ReadProfile([] {
    EXPECT_EQ(fr::EncryptedPrefs::GetString("currentCarId"), "77");
    EXPECT_EQ(fr::EncryptedPrefs::GetInt("77_lv"), 3);
    EXPECT_EQ(fr::EncryptedPrefs::GetInt("stage_proc99999"), 1);
    EXPECT_EQ(fr::EncryptedPrefs::GetInt("power"), 3);
  });
}

}  // namespace
