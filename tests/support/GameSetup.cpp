/*
 * Gives the process-wide game state known contents for one test and clears them afterwards.
 * SetUpGame points the preferences at the test's folder, resets the shared state, fills the tables
 * with a single car and loads the profile last, and SelectStage then replaces the current stage
 * config.
 */
#include "support/GameSetup.h"

#include <memory>

#include "core/ConfigCar.h"
#include "core/ConfigLoader.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Prefs.h"
#include "support/TempDir.h"

namespace fr::test {

void SetUpGame(const TempDir& dir, float maxspeed, float accel, float boost) {
  Constant::isDebug = true;
  Prefs::Open(dir.path());
  // These resets stand between opening the new folder and Load, so that the profile is not built
  // on values left by an earlier test.
  EncryptedPrefs::ResetCache();
  GlobalStaticData::ResetStatics();
  PlayerPersistentData::DestroyInstance();
  auto car = std::make_shared<ConfigCar>();
  car->id = "0";
  car->name = "test cab";
  car->lv = 1;
  car->maxspeed = maxspeed;
  car->accel = accel;
  car->boost = boost;
  ConfigLoader::FillLookupTables({{"ConfigCar.msconfig", ConfigList{car}}});
  PlayerPersistentData::Instance().Load();
}

void TearDownGame() {
  PlayerPersistentData::DestroyInstance();
  GlobalStaticData::ResetStatics();
  Prefs::Close();
  EncryptedPrefs::ResetCache();
  Constant::isDebug = false;
}

void SelectStage(const std::string& startRoad, int startMarker, int goalMarker, const std::string& goalRoad,
                 const std::string& type) {
  auto stage = std::make_shared<ConfigStage>();
  stage->id = "1";
  stage->type = type;
  stage->guest_num = "1";
  stage->guset1_roadid = startRoad;
  // Markers go in as decimal text without any shift, so marker 3 becomes "3".
  stage->guest1_start = std::to_string(startMarker);
  stage->guest1_goal = std::to_string(goalMarker);
  stage->guest1_goal_roadid = goalRoad;
  GlobalStaticData::curStageConfig = stage;
}

}  // namespace fr::test
