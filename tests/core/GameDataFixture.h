#pragma once
// Shared set-up for the profile, quest and global-state tests: a settings store in a fresh
// folder, empty global state, a fresh profile, a pinned calendar clock and small tables.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigLoader.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/WallClock.h"
#include "platform/scene/World.h"
#include "support/TempDir.h"

namespace fr::test {

inline std::shared_ptr<ConfigCar> Car(const std::string& id, int32_t lv, float maxspeed = 20, float accel = 5,
                                      float boost = 2, float price = 100) {
  auto c = std::make_shared<ConfigCar>();
  c->id = id;
  c->name = "car" + id;
  c->lv = lv;
  c->maxspeed = maxspeed;
  c->accel = accel;
  c->boost = boost;
  c->price = price;
  return c;
}

inline std::shared_ptr<ConfigStage> Stage(const std::string& id, const std::string& type = "1",
                                          const std::string& map = "map1") {
  auto s = std::make_shared<ConfigStage>();
  s->id = id;
  s->type = type;
  s->map = map;
  s->reward = "0:150|1:2";
  return s;
}

inline std::shared_ptr<ConfigQuest> Quest(const std::string& id, const std::string& type, const std::string& type2,
                                          const std::string& reward = "0,100") {
  auto q = std::make_shared<ConfigQuest>();
  q->id = id;
  q->type = type;
  q->type2 = type2;
  q->reward = reward;
  q->front = "0";
  return q;
}

inline std::shared_ptr<ConfigNpcLine> Line(const std::string& id, const std::string& map) {
  auto l = std::make_shared<ConfigNpcLine>();
  l->id = id;
  l->map = map;
  l->num1 = "1";
  l->num2 = "2";
  return l;
}

// A moment at noon UTC, so that the local date is the same day in every time zone from -11 to +11.
inline std::chrono::system_clock::time_point Noon(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{12};
}

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    World::Reset();
    Constant::isDebug = false;
    SetToday(Noon(2024, 3, 7));
    ASSERT_TRUE(Prefs::Open(dir_.path()));
    EncryptedPrefs::ResetCache();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
  }

  void TearDown() override {
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    WallClock::Override() = nullptr;
    Constant::isDebug = false;
    World::Reset();
    Log::SetStderr(true);
  }

  void SetToday(std::chrono::system_clock::time_point t) {
    now_ = t;
    WallClock::Override() = [this] { return now_; };
  }
  int64_t NowSeconds() const { return WallClock::TimeStamp(true); }

  // Steps frames until `done` holds; the file reads end on a worker thread, so frames are
  // spaced in real time, up to a generous bound. False when it never held.
  static bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      World::Get().Step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Three cars (0 with five levels, 1 with three, 2 with two), three stages, and quests.
  void FillDefaultTables() {
    ConfigList cars;
    for (int lv = 1; lv <= 5; ++lv) cars.push_back(Car("0", lv, 20.0f + lv, 5.0f + lv, 2.0f + lv, 100.0f * lv));
    for (int lv = 1; lv <= 3; ++lv) cars.push_back(Car("1", lv, 30.0f + lv));
    for (int lv = 1; lv <= 2; ++lv) cars.push_back(Car("2", lv, 40.0f + lv));
    ConfigList stages{Stage("10000", "1", "super_neo4_3"), Stage("1"), Stage("10001", "3", "crush"), Stage("5", "2")};
    ConfigList quests{Quest("1", "0", "1,0,3"), Quest("2", "0", "1,5,1", "0,150|1,2"), Quest("3", "0", "3,1,10"),
                      Quest("4", "1", "4,0,1", "1,2"), Quest("5", "1", "1,0,1", "0,50")};
    SetTables(cars, quests, stages, {Line("npccar1", "map1")});
  }

  void SetTables(const ConfigList& cars, const ConfigList& quests, const ConfigList& stages, const ConfigList& lines) {
    ConfigLoader::FillLookupTables({{"ConfigCar.msconfig", cars},
                                    {"ConfigQuest.msconfig", quests},
                                    {"ConfigStage.msconfig", stages},
                                    {"ConfigNpcLine.msconfig", lines}});
  }

  // What the next launch sees: the store closed and opened again, the profile made anew (the
  // tables stay, as they are the same files), PreLoad then Load.
  PlayerPersistentData& Relaunch() {
    PlayerPersistentData::DestroyInstance();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    EXPECT_TRUE(Prefs::Open(dir_.path()));
    GlobalStaticData::curStageConfig.reset();
    GlobalStaticData::isShowGuide = false;
    PlayerPersistentData& p = PlayerPersistentData::Instance();
    p.PreLoad();
    p.Load();
    return p;
  }

  TempDir dir_;
  std::chrono::system_clock::time_point now_;
};

}  // namespace fr::test
