// A store that cannot be written from the launch (held by another program here; a read-only
// file or folder, a full disk or a refused browser storage fail the same way): the game plays
// the saved profile from memory, the player reads once that progress cannot be saved, on the
// first screen that shows panels, and the file keeps every byte it held.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/PlayerPersistentData.h"
#include "platform/Prefs.h"
#include "support/Launch.h"
#include "support/TempDir.h"

using namespace fr;
using nlohmann::json;

namespace {

// Another program holding the store for as long as this lives: exclusive locking, taken by its
// first read.
class StoreHeld {
 public:
  explicit StoreHeld(const std::string& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  ~StoreHeld() { sqlite3_close(db_); }
  StoreHeld(const StoreHeld&) = delete;
  StoreHeld& operator=(const StoreHeld&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// What the store holds on disk: the database file's bytes (summed up, to keep failures short)
// and whatever its write-ahead log holds (opening a store in that mode may leave an empty log).
std::string StoreBytes(const std::string& dir) {
  const std::string db = test::TempDir::ReadAll(dir + "/settings.db");
  const std::string wal = dir + "/settings.db-wal";
  const size_t logged = std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0;
  return std::to_string(db.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(db)) + ", log " +
         std::to_string(logged) + " bytes";
}

class SaveNoticeE2E : public ::testing::Test {
 protected:
  // A store as the last session left it; `returning` is past the tutorial with `coins`.
  std::string Store(const std::string& name, bool returning, int coins) {
    const std::string data = dir_.Join(name);
    EXPECT_TRUE(Prefs::Open(data));
    EncryptedPrefs::ResetCache();
    if (returning) {
      EncryptedPrefs::SetInt("playerExp", 1000);
      EncryptedPrefs::SetInt("guide", static_cast<int32_t>(Constant::GuideStep::guide_crysh_1) + 1);
      EncryptedPrefs::SetInt("guideTurnBack", 4);
      EncryptedPrefs::SetFloat("coins", static_cast<float>(coins));
    }
    EncryptedPrefs::Save();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    return data;
  }

  test::TempDir dir_;
};

}  // namespace

TEST_F(SaveNoticeE2E, AStoreHeldFromTheLaunchIsToldOnceOnTheFirstScreenAndLosesNothing) {
  struct Case {
    const char* name;
    bool returning;
    std::vector<std::string> scenes;
    const char* script;  // scripted taps, or none
  };
  // The returning player reads the notice over the menu, closes it and goes on to the garage;
  // a first start reads it over the tutorial map's HUD.
  const Case cases[] = {
      {"returning player", true, {"LoadingScene", "Splash", "Main"},
       "{\"rt\": 1.5, \"touch\": \"tap\", \"on\": \"Canvas/AlertPanel/Box/BtnConfirm\"}\n"
       "{\"rt\": 2.5, \"touch\": \"tap\", \"on\": \"Canvas/UITopPanel/Btn3\"}\n"},
      {"first start", false, {"LoadingScene", "Splash", "super_neo4_3"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = Store(c.name[0] == 'r' ? "returning" : "first", c.returning, 4321);
    const std::string before = StoreBytes(data);
    test::Outcome r;
    {
      StoreHeld held(data + "/settings.db");
      std::string args = "--headless --data-dir " + test::Quote(data);
      if (c.script) args += " --ui-script " + test::Quote(dir_.Write(std::string(c.name[0] == 'r' ? "r" : "f") + ".jsonl", c.script));
      r = test::Launch(args);
      EXPECT_EQ(StoreBytes(data), before) << "the held store was written";
    }
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> scenes, alerts;
    int alertPushes = 0;
    std::string sceneAtAlert;
    bool closed = false, garage = false;
    json bar;
    for (const json& e : test::EventLines(r.out)) {
      const std::string kind = e.value("event", "");
      if (kind == "scene") scenes.push_back(e.value("scene", ""));
      if (kind == "panel" && e.value("push", "") == "ALERT_PANEL") ++alertPushes;
      if (kind == "panel" && e.value("back", "") == "ALERT_PANEL") closed = true;
      if (kind == "panel" && e.value("push", "") == "CAR_SELECT_PANEL") garage = true;
      if (kind == "topBar") bar = e;
      if (kind == "alert") {
        alerts.push_back(e.value("text", ""));
        sceneAtAlert = scenes.empty() ? "" : scenes.back();
      }
    }
    EXPECT_EQ(scenes, c.scenes) << r.out;
    EXPECT_EQ(alertPushes, 1) << r.out;
    ASSERT_EQ(alerts.size(), 1u) << r.out;
    EXPECT_EQ(alerts[0], PlayerPersistentData::kCannotSaveText);
    EXPECT_EQ(sceneAtAlert, c.scenes.back()) << "shown where it can be read";
    if (c.returning) {
      // The saved profile is what is played, and the game goes on past the notice.
      EXPECT_EQ(bar.value("coins", ""), "4321") << r.out;
      EXPECT_TRUE(closed) << r.out;
      EXPECT_TRUE(garage) << r.out;
    } else {
      EXPECT_NE(r.out.find("\"event\":\"stage\""), std::string::npos) << r.out;
    }
    // Once the other program lets go, the store still opens with what it held.
    EXPECT_EQ(StoreBytes(data), before);
    ASSERT_TRUE(Prefs::Open(data));
    EncryptedPrefs::ResetCache();
    EXPECT_EQ(EncryptedPrefs::GetFloat("coins", -1), c.returning ? 4321.0f : -1.0f);
    Prefs::Close();
    EncryptedPrefs::ResetCache();
  }
}
