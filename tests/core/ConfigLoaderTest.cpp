/*
 * Runs the configuration loader on small tables that the tests write themselves, so that each
 * expected key and each failure is known beforehand. The fixture points the streaming-assets
 * folder at a temporary one; rows are serialized into it, the loader starts its reads, and frames
 * are stepped until no read is open. Only then are the lookup tables, the player profile and the
 * log checked. The tables, the profile and the application paths are global state, so the
 * fixture's set-up and teardown must surround each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ConfigClassInfo.h"
#include "core/ConfigRecordJson.h"
#include "core/ReadTest.h"
#include "core/nrbf/ConfigCodec.h"
#include "GameDataFixture.h"
#include "platform/Application.h"
#include "platform/scene/GameObject.h"

namespace fr {
namespace {

using test::Car;
using test::Line;
using test::Quest;
using test::Stage;

// Configuration files written into a streaming-assets folder of the test's own.
class ConfigLoaderTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Application::SetStreamingAssetsPath(assets_.path());
    Application::SetPlatform(RuntimePlatform::Desktop);
  }
  // LocationsByPlatform changes the data path and the platform as well, so both are put back here
  // along with the assets folder.
  void TearDown() override {
    Application::SetStreamingAssetsPath("");
    Application::SetDataPath("");
    Application::SetPlatform(RuntimePlatform::Desktop);
    GameDataTest::TearDown();
  }

  // The path comes from the loader's own naming, so the file lands where the desktop URL points. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void WriteTable(const std::string& name, const ConfigList& rows) {
    ASSERT_TRUE(ConfigLoader::WriteByteToFile(ConfigCodec::SerializeObj(rows), ConfigLoader::SaveConfigFilePath(name)));
  }
  void WriteAll() {
    ConfigList cars;
    for (int lv = 1; lv <= 5; ++lv) cars.push_back(Car("0", lv));
    cars.push_back(Car("", 1));  // no id: skipped
    for (int lv = 1; lv <= 2; ++lv) cars.push_back(Car("1", lv));
    WriteTable("ConfigCar.msconfig", cars);
    WriteTable("ConfigQuest.msconfig", {Quest("7", "0", "1,0,3"), Quest("", "0", "1,0,1"), Quest("3", "1", "4,0,1")});
    // The stages are out of ascending order both as numbers and as texts, so a table that sorted
    // its keys would not match the file order expected later.
    WriteTable("ConfigStage.msconfig", {Stage("10001", "3"), Stage("10000"), Stage("2")});
    // "npccar1" appears on two maps: the id alone is not unique, and only the key with the map in
    // front keeps both rows.
    WriteTable("ConfigNpcLine.msconfig", {Line("npccar1", "mapB"), Line("npccar1", "mapA"), Line("man1", "mapA")});
  }

  // Steps frames until every read has ended.
  void Run(ConfigLoader& loader) { ASSERT_TRUE(StepUntil([&] { return loader.loadStep <= 0; })); }

  // Walks the table in its own iteration order without sorting, since that order is what the tests
  // check.
  template <class T>
  static std::vector<std::string> Keys(const T& table) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : table) keys.push_back(k);
    return keys;
  }

  // A fixture object is made for each test, so no test sees the files of another.
  test::TempDir assets_;
};

TEST_F(ConfigLoaderTest, LocationsByPlatform) {
  Application::SetDataPath("/data/app/base.apk");
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(ConfigLoader::GetConfigFilePath("ConfigCar.msconfig"),
            "jar:file:///data/app/base.apk!/assets/Config/ConfigCar.msconfig");
  Application::SetDataPath("/var/app/Data");
  Application::SetPlatform(RuntimePlatform::IPhone);
  EXPECT_EQ(ConfigLoader::GetConfigFilePath("ConfigCar.msconfig"), "file:///var/app/Data/Raw/Config/ConfigCar.msconfig");
  Application::SetPlatform(RuntimePlatform::Desktop);
  EXPECT_EQ(ConfigLoader::GetConfigFilePath("ConfigStage.msconfig"),
            "file://" + assets_.path() + "/Config/ConfigStage.msconfig");
  EXPECT_EQ(ConfigLoader::SaveConfigFilePath("ConfigStage.msconfig"), assets_.path() + "/Config/ConfigStage.msconfig");
}

TEST_F(ConfigLoaderTest, FillsTheLookupTablesInFileOrderThenLoadsTheProfile) {
  WriteAll();
  ConfigLoader loader;
  loader.StartReading(nullptr);
  EXPECT_EQ(loader.totalStep, 4);
  // One step for each of the four tables; loadStep counts down from totalStep as reads end.
  EXPECT_EQ(loader.loadStep, 4);
  EXPECT_FALSE(loader.bLoaded) << "nothing ends in the frame the reads start";
  Run(loader);
  ASSERT_TRUE(loader.bLoaded);
  EXPECT_EQ(loader.Progress(), 1.0f);
  EXPECT_EQ(loader.dic.size(), 4u);

  // Eight car rows were written and seven keys remain, because the row with the empty id is
  // dropped.
  EXPECT_EQ(Keys(GlobalStaticData::dicCars), (std::vector<std::string>{"0$1", "0$2", "0$3", "0$4", "0$5", "1$1", "1$2"}));
  EXPECT_EQ(GlobalStaticData::listCarIds, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Keys(GlobalStaticData::diccQuest), (std::vector<std::string>{"7", "3"}));
  EXPECT_EQ(Keys(GlobalStaticData::dicStages), (std::vector<std::string>{"10001", "10000", "2"}));
  EXPECT_EQ(Keys(GlobalStaticData::dicNpcLine), (std::vector<std::string>{"mapB&npccar1", "mapA&npccar1", "mapA&man1"}));

  PlayerPersistentData& p = PlayerPersistentData::Instance();
  EXPECT_TRUE(p.IsLoaded());
  // The top level comes from the rows of each car: levels 1 to 5 for "0", 1 and 2 for "1".
  EXPECT_EQ(p.GetPlayerData("0")->maxLv, 5);
  EXPECT_EQ(p.GetPlayerData("1")->maxLv, 2);
  EXPECT_EQ(p.StageBestScore().size(), 3u);
  // The profile's quest states follow the order of the quest table, where "7" stands before "3".
  EXPECT_EQ(p.QuestState().KeyAt(0), "7");
}

TEST_F(ConfigLoaderTest, AMissingFileIsLoggedAndLoadingStops) {
  WriteAll();
  // The other three files stay intact, so what follows is due to this one alone.
  std::filesystem::remove(ConfigLoader::SaveConfigFilePath("ConfigQuest.msconfig"));
  LogCapture log;
  ConfigLoader loader;
  loader.StartReading(nullptr);
  Run(loader);
  // A failed read counts as ended too; if it did not, waiting for loadStep to reach zero would not
  // finish.
  EXPECT_EQ(loader.loadStep, 0);
  EXPECT_FALSE(loader.bLoaded);
  const std::string url = ConfigLoader::GetConfigFilePath("ConfigQuest.msconfig");
  const size_t at = log.text().find("wwwError<<");
  ASSERT_NE(at, std::string::npos) << log.text();
  const std::string line = log.text().substr(at, log.text().find('\n', at) - at);
  // The line is "wwwError<<", the error, "<<" and the URL. "wwwError<<<<" stands for the fixed
  // parts with nothing between them, so a longer line proves that the error text is not empty.
  EXPECT_GT(line.size(), std::string("wwwError<<<<").size() + url.size()) << "the error text is in the line";
  EXPECT_EQ(line.substr(line.size() - url.size() - 2), "<<" + url);
  EXPECT_TRUE(log.Contains("missing: ConfigQuest.msconfig"));
  EXPECT_FALSE(PlayerPersistentData::Instance().IsLoaded()) << "no profile load without the tables";
  // The car file was readable, yet its table stays empty: the lookup tables are not filled from an
  // incomplete set.
  EXPECT_TRUE(GlobalStaticData::dicCars.empty());
}

TEST_F(ConfigLoaderTest, ADamagedFileNamesWhereDecodingFailed) {
  WriteAll();
  std::vector<uint8_t> bytes = ConfigCodec::SerializeObj({Stage("1")});
  // Half of a valid file starts correctly and then breaks off, so decoding fails for lack of data
  // and the log must give the offset.
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(ConfigLoader::WriteByteToFile(bytes, ConfigLoader::SaveConfigFilePath("ConfigStage.msconfig")));
  LogCapture log;
  ConfigLoader loader;
  loader.StartReading(nullptr);
  Run(loader);
  EXPECT_FALSE(loader.bLoaded);
  EXPECT_TRUE(log.Contains("cannot decode " + ConfigLoader::GetConfigFilePath("ConfigStage.msconfig") + ": offset "))
      << log.text();
}

TEST_F(ConfigLoaderTest, RepeatedKeysKeepTheFirstRow) {
  auto first = Stage("4", "1", "first");
  LogCapture log;
  SetTables({Car("0", 1), Car("0", 1, 99)}, {}, {first, Stage("4", "2", "second")}, {});
  ASSERT_EQ(GlobalStaticData::dicStages.size(), 1u);
  EXPECT_EQ(*GlobalStaticData::dicStages.ValueAt(0)->map, "first");
  // The second row for "0$1" has a top speed of 99, so 20 shows that the first row was kept and
  // not overwritten.
  EXPECT_EQ(GlobalStaticData::dicCars.ValueAt(0)->maxspeed, 20.0f);
  // One message for the repeated car and one for the repeated stage.
  EXPECT_EQ(log.Count("is repeated"), 2);
}

TEST_F(ConfigLoaderTest, ReadByteToFileOfAMissingPathLogsIt) {
  LogCapture log;
  const std::string path = assets_.Join("nope.bin");
  EXPECT_FALSE(ConfigLoader::ReadByteToFile(path));
  EXPECT_TRUE(log.Contains("读取失败！不存在此文件\n"));
  EXPECT_TRUE(log.Contains(path));
  // The test does not make the folder "sub" itself before this write.
  ASSERT_TRUE(ConfigLoader::WriteByteToFile({1, 2, 3}, assets_.Join("sub/x.bin")));
  EXPECT_EQ(ConfigLoader::ReadByteToFile(assets_.Join("sub/x.bin")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ConfigLoaderTest, ReadTestTurnsTheFirstCarIntoJsonAndBack) {
  // 0.1f and 3.3f have no exact binary form, so the JSON needs enough digits to bring back the
  // same bits, or the bitwise comparison of records fails.
  ConfigList cars{Car("0", 1, 21.5f, 0.1f, 3.3f), Car("0", 2)};
  static_cast<ConfigCar&>(*cars[0]).txt.reset();  // a null text survives as null
  // A two-byte UTF-8 letter and quotation marks, which JSON has to escape, must come back
  // unchanged.
  static_cast<ConfigCar&>(*cars[0]).icon = "caf\xC3\xA9 \"x\"";
  WriteTable("ConfigCar.msconfig", cars);
  GameObject* go = GameObject::Create("ReadTest");
  auto* t = go->AddComponent<ReadTest>();
  // The component reads over several frames, so its results are looked at only once done is set.
  ASSERT_TRUE(StepUntil([&] { return t->done; }));
  ASSERT_NE(t->first, nullptr);
  EXPECT_NE(t->jsonText.find("\"maxspeed\":21.5"), std::string::npos) << t->jsonText;
  EXPECT_NE(t->jsonText.find("\"txt\":null"), std::string::npos) << t->jsonText;
  EXPECT_TRUE(t->roundTripEqual);
  // roundTripEqual is the component's own verdict; this compares its record with the row made
  // here, so the way through the file is covered as well.
  EXPECT_TRUE(ConfigClassInfo::Equal(*t->first, *cars[0]));

  // Input of the wrong shape gives null instead of a half-filled record: an array for an object, a
  // text for an integer, and 4294967296, which is 2^32 and would wrap to 0 in 32 bits.
  EXPECT_EQ(ConfigRecordJson::FromJson(ConfigCar::StaticInfo(), "[1]"), nullptr);
  EXPECT_EQ(ConfigRecordJson::FromJson(ConfigCar::StaticInfo(), "{\"lv\":\"x\"}"), nullptr);
  EXPECT_EQ(ConfigRecordJson::FromJson(ConfigCar::StaticInfo(), "{\"lv\":4294967296}"), nullptr);
}

}  // namespace
}  // namespace fr
