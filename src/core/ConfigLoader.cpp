/*
 * Carries each table from its file to the global lookup tables: a URL is read in the background,
 * the bytes are decoded into a list in dic, and the rows are then cast to their class and stored
 * by key. loadStep ties the separate reads together, as the routine that brings it to zero calls
 * LogData. LoadNow drives the same path by stepping the world itself. The two byte-file helpers
 * stand apart and use none of the loader's state.
 */
#include "core/ConfigLoader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Application.h"
#include "platform/FileReader.h"
#include "platform/Log.h"
#include "platform/scene/World.h"

namespace fr {

namespace fs = std::filesystem;

namespace {

const std::string kCarFile = "ConfigCar.msconfig";
const std::string kQuestFile = "ConfigQuest.msconfig";
const std::string kStageFile = "ConfigStage.msconfig";
const std::string kNpcLineFile = "ConfigNpcLine.msconfig";

// Adds the rows of one list that are of the table's class and have an id, keyed by `keyOf`.
template <class T, class KeyOf>
void Fill(GlobalStaticData::Table<T>& table, const ConfigList& rows, const std::string& file, KeyOf keyOf) {
  for (const auto& row : rows) {
    // The cast gives null both for a row of another class and for a null row; the log line tells
    // them apart.
    auto typed = std::dynamic_pointer_cast<T>(row);
    if (!typed) {
      Log::Error(file + ": a " + std::string(row ? row->Info().Name() : "null") + " row in this table is ignored");
      continue;
    }
    // This also lets the key functions dereference id without a check of their own.
    if (ConfigClass::IsNullOrEmpty(typed->id)) continue;
    const std::string key = keyOf(*typed);
    if (!table.TryAdd(key, typed)) Log::Error(file + ": key " + key + " is repeated; the first row is kept");
  }
}

}  // namespace

const std::vector<std::string>& ConfigLoader::FileNames() {
  static const std::vector<std::string> names{kCarFile, kQuestFile, kStageFile, kNpcLineFile};
  return names;
}

std::string ConfigLoader::GetConfigFilePath(const std::string& tablename) {
  switch (Application::platform()) {
    case RuntimePlatform::Android: return "jar:file://" + Application::dataPath() + "!/assets/Config/" + tablename;
    case RuntimePlatform::IPhone: return "file://" + Application::dataPath() + "/Raw/Config/" + tablename;
    case RuntimePlatform::Desktop: break;
  }
  // On the desktop this is the folder SaveConfigFilePath names, so a table written there is the
  // one read next.
  return "file://" + Application::streamingAssetsPath() + "/Config/" + tablename;
}

std::string ConfigLoader::SaveConfigFilePath(const std::string& tablename) {
  return Application::streamingAssetsPath() + "/Config/" + tablename;
}

void ConfigLoader::StartReading(Component* owner) {
  for (const std::string& name : FileNames()) World::Get().StartRoutine(owner, ReadConfigFile(name));
}

// The name is taken by value so that the coroutine keeps its own copy while it is suspended.
Routine ConfigLoader::ReadConfigFile(std::string filename) {
  ++loadStep;
  ++totalStep;
  const std::string url = GetConfigFilePath(filename);
  std::shared_ptr<FileRequest> req = FileReader::Read(url);
  // Always give up the frame at least once: the four reads are started back to back, and all of
  // them must be counted before the first one to end can find the pending count at zero.
  do {
    co_await NextFrame{};
  } while (!req->isDone());

  // A failed read adds no entry, which is how LogData learns that the table is missing.
  if (std::optional<ConfigList> list = DecodeRead(*req)) dic[filename] = std::move(*list);
  // The count drops after a failure too, so one bad file cannot keep LogData from running. With
  // four reads started it goes from 4 to 0, and the last to end makes the call.
  if (--loadStep <= 0) LogData();
}

// The decoded list is moved out of the result, so its rows are not copied.
std::optional<ConfigList> ConfigLoader::DecodeRead(const FileRequest& req) {
  if (!req.error().empty()) {
    Log::Error("wwwError<<" + req.error() + "<<" + req.url());
    return std::nullopt;
  }
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(req.bytes());
  if (!r) {
    Log::Error("cannot decode " + req.url() + ": " + (r.error.empty() ? std::string("the file is empty") : r.error));
    return std::nullopt;
  }
  return std::move(*r.list);
}

void ConfigLoader::FillLookupTables(const std::map<std::string, ConfigList>& tables) {
  GlobalStaticData::dicCars.clear();
  GlobalStaticData::listCarIds.clear();
  GlobalStaticData::diccQuest.clear();
  GlobalStaticData::dicStages.clear();
  GlobalStaticData::dicNpcLine.clear();
  // Stands in for a table absent from the map, which then simply stays empty. It is static because
  // rowsOf returns a reference to it.
  static const ConfigList none;
  auto rowsOf = [&](const std::string& file) -> const ConfigList& {
    auto it = tables.find(file);
    return it == tables.end() ? none : it->second;
  };

  // The level is part of the key because all levels of a car share an id: car "0" at level 2 is
  // stored under "0$2".
  Fill(GlobalStaticData::dicCars, rowsOf(kCarFile), kCarFile,
       [](const ConfigCar& c) { return *c.id + "$" + std::to_string(c.lv); });
  // Runs after the cars are filled and keeps each id once: "0$1" and "0$2" add a single "0".
  for (const auto& [key, car] : GlobalStaticData::dicCars) {
    auto& ids = GlobalStaticData::listCarIds;
    if (std::find(ids.begin(), ids.end(), *car->id) == ids.end()) ids.push_back(*car->id);
  }
  Fill(GlobalStaticData::diccQuest, rowsOf(kQuestFile), kQuestFile, [](const ConfigQuest& q) { return *q.id; });
  Fill(GlobalStaticData::dicStages, rowsOf(kStageFile), kStageFile, [](const ConfigStage& s) { return *s.id; });
  // A line's key joins its map and id with "&", so an id may repeat on different maps. A null map
  // counts as empty text, giving "&3" for id 3.
  Fill(GlobalStaticData::dicNpcLine, rowsOf(kNpcLineFile), kNpcLineFile,
       [](const ConfigNpcLine& l) { return ConfigClass::Text(l.map) + "&" + *l.id; });
}

// Looks for an entry per file, so a table that decoded to no rows still counts as read. bLoaded is
// set last, after both the tables and the profile, because LoadNow stops on it.
void ConfigLoader::LogData() {
  std::string missing;
  for (const std::string& name : FileNames())
    if (dic.find(name) == dic.end()) missing += (missing.empty() ? "" : ", ") + name;
  if (!missing.empty()) {
    Log::Error("configuration not loaded, missing: " + missing);
    return;
  }
  FillLookupTables(dic);
  PlayerPersistentData::Instance().Load();
  bLoaded = true;
}

// Stepping the world is what resumes the read routines; the sleep gives the background reads time
// to finish. After a failed table bLoaded stays false, so all 3000 frames pass before this returns
// false.
bool ConfigLoader::LoadNow() {
  StartReading(nullptr);
  // The reads end on a worker thread: frames a millisecond apart, for up to about 3 s.
  for (int i = 0; i < 3000 && !bLoaded; ++i) {
    World::Get().Step(0.02f);
    if (!bLoaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return bLoaded;
}

float ConfigLoader::Progress() const {
  if (totalStep <= 0) return 0.0f;
  // With four reads started and one pending this is (4 - 1) / 4 = 0.75.
  const float done = static_cast<float>(totalStep - loadStep) / static_cast<float>(totalStep);
  return done < 0 ? 0.0f : (done > 1 ? 1.0f : done);
}

std::optional<std::vector<uint8_t>> ConfigLoader::ReadByteToFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    Log::Error("读取失败！不存在此文件");
    Log::Error(path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("cannot open " + path);
    return std::nullopt;
  }
  // An existing but empty file gives an empty vector, not nullopt.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ConfigLoader::WriteByteToFile(const std::vector<uint8_t>& data, const std::string& path) {
  std::error_code ec;
  const fs::path p(path);
  // The error code is not looked at here: without the folder the open below fails and the check
  // after close reports it.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  // Tested after close because buffered bytes may reach the disk only then. A failed open or write
  // also leaves the stream in a failed state, so this one test covers all three.
  if (!out) {
    Log::Error("cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace fr
