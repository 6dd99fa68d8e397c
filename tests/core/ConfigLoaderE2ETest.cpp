// The loader over the tables the build converted into <build>/assets/Config: read through the
// file reader by URL as the loading screen does, tables filled in file order, profile loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/nrbf/ConfigCodec.h"
#include "GameDataFixture.h"
#include "platform/Application.h"

namespace fr {
namespace {

namespace fs = std::filesystem;

class ConfigLoaderE2ETest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    // The app points the streaming-assets folder at the build's assets, where Config/ is made.
    Application::SetStreamingAssetsPath(std::string(FR_BINARY_DIR) + "/assets");
    // On the desktop platform the loader builds its file URLs from the streaming-assets folder set
    // above.
    Application::SetPlatform(RuntimePlatform::Desktop);
  }
  void TearDown() override {
    // The path is static and would otherwise carry over into later tests.
    Application::SetStreamingAssetsPath("");
    GameDataTest::TearDown();
  }

  // Reads a table past the loader, straight from its path through the codec, to get the rows to
  // compare with. A failed read or decode is recorded as a test failure and gives an empty list,
  // so the caller carries on.
  static ConfigList Decode(const std::string& name) {
    auto bytes = ConfigLoader::ReadByteToFile(ConfigLoader::SaveConfigFilePath(name));
    EXPECT_TRUE(bytes) << name;
    if (!bytes) return {};
    ConfigDecodeResult r = ConfigCodec::DeserializeObj(*bytes);
    EXPECT_TRUE(r) << name << ": " << r.error;
    return r ? *r.list : ConfigList{};
  }
};

TEST_F(ConfigLoaderE2ETest, ShippedTablesLoadInFileOrderAndTheProfileFollows) {
  ConfigLoader loader;
  loader.StartReading(nullptr);
  // loadStep counts the reads still open. Zero says only that they have ended, not that they
  // worked, which is why bLoaded is checked separately.
  ASSERT_TRUE(StepUntil([&] { return loader.loadStep <= 0; }));
  ASSERT_TRUE(loader.bLoaded);

  // Every table holds the file's rows with an id, in the file's order, under the documented key.
  std::vector<std::string> carKeys, carIds;
  for (const auto& row : Decode("ConfigCar.msconfig")) {
    const auto& c = static_cast<const ConfigCar&>(*row);
    if (ConfigClass::IsNullOrEmpty(c.id)) continue;
    // A car has one row per level, so the level is part of the key: car "0" at level 2 becomes
    // "0$2".
    carKeys.push_back(*c.id + "$" + std::to_string(c.lv));
    // The ids are listed once each, in order of first appearance, however many levels a car has.
    if (std::find(carIds.begin(), carIds.end(), *c.id) == carIds.end()) carIds.push_back(*c.id);
  }
  std::vector<std::string> keys;
  for (const auto& [k, v] : GlobalStaticData::dicCars) keys.push_back(k);
  EXPECT_EQ(keys, carKeys);
  EXPECT_EQ(GlobalStaticData::listCarIds, carIds);

  // An empty key marks a row to leave out. Repeated keys stay in this expected list, while the
  // loader keeps only the first row of each, so a shipped table with a repeated id fails the
  // comparison.
  auto idsOf = [](const ConfigList& rows, auto keyOf) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
      std::string k = keyOf(*r);
      if (!k.empty()) out.push_back(k);
    }
    return out;
  };
  keys.clear();
  for (const auto& [k, v] : GlobalStaticData::dicStages) keys.push_back(k);
  EXPECT_EQ(keys, idsOf(Decode("ConfigStage.msconfig"),
                        [](const ConfigClass& r) { return ConfigClass::Text(static_cast<const ConfigStage&>(r).id); }));
  keys.clear();
  for (const auto& [k, v] : GlobalStaticData::diccQuest) keys.push_back(k);
  EXPECT_EQ(keys, idsOf(Decode("ConfigQuest.msconfig"),
                        [](const ConfigClass& r) { return ConfigClass::Text(static_cast<const ConfigQuest&>(r).id); }));
  keys.clear();
  for (const auto& [k, v] : GlobalStaticData::dicNpcLine) keys.push_back(k);
  EXPECT_EQ(keys, idsOf(Decode("ConfigNpcLine.msconfig"), [](const ConfigClass& r) {
              const auto& l = static_cast<const ConfigNpcLine&>(r);
              // The id has to be tested before the key is joined: a row with a map but no id would
              // otherwise give "mapA&", which is not empty and would not be left out.
              return ConfigClass::IsNullOrEmpty(l.id) ? std::string() : ConfigClass::Text(l.map) + "&" + *l.id;
            }));
  EXPECT_TRUE(GlobalStaticData::dicStages.contains("10000"));
  EXPECT_TRUE(GlobalStaticData::dicStages.contains("10001"));

  // A fresh install on the shipped tables.
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  EXPECT_EQ(p.Coins(), 2000);
  EXPECT_EQ(p.Power(), 5);
  EXPECT_EQ(p.CurrentCarId(), "0");
  // One entry per car, not per row of the car table.
  EXPECT_EQ(p.PlayerDataList().size(), carIds.size());
  EXPECT_GT(p.GetMaxspeed(), 0.0f);
  EXPECT_EQ(p.StageBestScore().size(), GlobalStaticData::dicStages.size());
  EXPECT_TRUE(GlobalStaticData::IsGuide()) << "a fresh profile starts in the tutorial";
  // Makes the tutorial stage current so that its map can be read through curStageConfig.
  GlobalStaticData::SetCurStageConfig("10000");
  EXPECT_EQ(GlobalStaticData::curStageConfig->map, std::optional<std::string>("super_neo4_3"));
}

}  // namespace
}  // namespace fr
