#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigClass.h"
#include "platform/scene/Routine.h"

namespace fr {

class Component;
class FileRequest;

// Reads the four tables at start-up without stalling a frame: one resumable routine per file,
// all started together, each polling its background read once a frame on the main thread. Only
// when every read has ended are the lookup tables filled (in file order) and the profile loaded,
// so nothing sees half the tables. The loading screen owns the loader and shows its counters.
//
// The files are addressed by URL (GetConfigFilePath), as the platforms the game ships on keep
// them in different places.
class ConfigLoader {
 public:
  // The four tables in the order they are read.
  static const std::vector<std::string>& FileNames();

  static std::string GetConfigFilePath(const std::string& tablename);
  // Where the table converter writes a table: streaming-assets path + "/Config/" + name.
  static std::string SaveConfigFilePath(const std::string& tablename);

  // Starts the four reads (car, quest, stage, npc line) as routines of `owner` (null: routines
  // of no component). The loader must outlive them; the owner's end stops them.
  void StartReading(Component* owner);
  // Reads one file and stores its list in `dic` under the file name; the last one to end runs
  // LogData.
  Routine ReadConfigFile(std::string filename);

  // Fills the lookup tables from `dic` and loads the profile, then sets bLoaded. With a table
  // missing (its read failed) it logs which and stops: the game cannot go on without it.
  void LogData();

  // StartReading and then frames of the world until the tables and the profile are loaded, as
  // the loading screen would wait, for runs without one. False when they could not be (logged).
  bool LoadNow();

  // The share of the started reads that have ended, 0 to 1 (0 before any started).
  float Progress() const;

  // The four lists into the global lookup tables, replacing what they held: rows without an id
  // are skipped, a repeated key keeps its first row (and is logged).
  static void FillLookupTables(const std::map<std::string, ConfigList>& tables);

  // The list in an ended read, or nothing (logged: "wwwError<<" + error + "<<" + url for a read
  // error, the decode error otherwise).
  static std::optional<ConfigList> DecodeRead(const FileRequest& req);

  // A whole file, or nothing ("读取失败！不存在此文件" and the path are logged when it does not exist).
  static std::optional<std::vector<uint8_t>> ReadByteToFile(const std::string& path);
  // Creates or overwrites a file, making its folder; false (logged) when it cannot.
  static bool WriteByteToFile(const std::vector<uint8_t>& data, const std::string& path);

  std::map<std::string, ConfigList> dic;  // file name -> records read
  int32_t loadStep = 0;                   // reads still pending
  int32_t totalStep = 0;                  // reads started
  bool bLoaded = false;                   // tables filled and profile loaded
};

}  // namespace fr
