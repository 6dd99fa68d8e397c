#pragma once
#include <functional>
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
// dropped when the store is opened.
//
// A file that is not a database, fails its integrity check or holds a table layout this code
// never writes is kept aside as settings.db.broken-<UTC time>, and a fresh store takes its
// place. Any other trouble at open (a full disk, an I/O error, a read-only file or folder,
// something else where the file should be, a lock held by another program) leaves the file
// exactly as it is: the session plays from memory, starting from what the file holds when it
// can still be read, and every flush tries the file again (only then: a file that could not be
// read holds a profile the session never saw, and is kept for the next launch).
//
// A folder that is not durable by itself (the browser build keeps it in memory and copies it to
// the browser's storage after each write) reports through SetDurable: while the copies are
// refused (the storage is full, or the browser gives none) the store counts as failing (Flush
// returns false, WritesFailing is true) and still writes its file, so the next copy that goes
// through holds everything.
//
// Keys and string values are byte strings (UTF-8 by convention; any bytes, NULs included).
// Main-thread use is the norm; calls are serialised, so other threads may use it too.
class Prefs {
 public:
  // True when the store can be written; false when it plays from memory (see above).
  static bool Open(const std::string& dir);
  static void Close();
  static bool IsOpen();  // open and writable
  static std::string FilePath();  // the file given to Open (also while playing from memory); empty before
  // True from a failed open or flush until a flush reaches the file again: changes are held in
  // memory only, and a crash now would lose them.
  static bool WritesFailing();
  // For a store whose contents turn out to be useless (its rows cannot be deciphered): keeps
  // the file aside like a broken one, with the reason in the log, and starts a fresh, empty
  // store. Returns the name the old file now has. Without a writable file nothing is moved
  // (the result is empty), memory starts empty and the file is never written this session.
  static std::string SetAside(const std::string& why);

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

  // Runs after every flush that wrote the file (under the store's lock: it must not call back).
  static void SetWrittenHook(std::function<void()> hook);
  // Whether what the file holds is kept; `why` goes to the log when it is not.
  static void SetDurable(bool durable, const std::string& why = "");
};

}  // namespace fr
