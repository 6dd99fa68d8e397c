#pragma once
#include <string>

namespace fr {

// The engine's key-value settings store of ints, floats and strings, surviving restarts and
// crashes. One SQLite file, dir + "/settings.db", in WAL mode with full syncs.
//
// A key holds one value of one type; reading it as another type gives the default. Writes are
// kept in memory (reads see them at once) and written by Flush in one transaction, so a crash
// loses at most the changes since the last flush and never leaves a half-written set. The
// store flushes itself at a clean quit (an Application quit hook) and on Close.
//
// Used before Open, the store works in memory only (said once in the log); those values are
// dropped when the store is opened. A file that cannot be read or fails its integrity check is
// kept aside as settings.db.broken-<UTC time>, and a fresh store takes its place.
//
// Keys and string values are byte strings (UTF-8 by convention; any bytes, NULs included).
// Main-thread use is the norm; calls are serialised, so other threads may use it too.
class Prefs {
 public:
  static bool Open(const std::string& dir);
  static void Close();
  static bool IsOpen();
  static std::string FilePath();  // empty while not open

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every change since the last flush in one transaction. False when nothing could be
  // written (the changes stay in memory and go with the next flush) or the store is not open.
  static bool Flush();
  static bool Save() { return Flush(); }
};

}  // namespace fr
