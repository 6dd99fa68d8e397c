#include "platform/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileStamp.h"
#include "platform/Application.h"
#include "platform/Log.h"

namespace fr {

namespace fs = std::filesystem;

namespace {

// Stored in the "type" column; the value column has no declared type, so SQLite keeps
// integers, reals and blobs exactly as bound.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

struct Value {
  Kind kind = Kind::Int;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

using ValueMap = std::unordered_map<std::string, Value>;

constexpr const char* kFileName = "settings.db";
constexpr int kBusyTimeoutMs = 2000;
// A store already known to be in trouble is tried again at every save point: a lock still held
// must not stall the game each time.
constexpr int kRetryBusyTimeoutMs = 100;
// Far above any setting; a value the file could never take would make every later flush fail.
constexpr size_t kMaxBytes = 64u * 1024 * 1024;
#ifdef __EMSCRIPTEN__
// The browser's in-memory file system gives no shared memory for WAL's index. The rollback
// journal is as safe, and a finished flush leaves no journal behind for the copy into the
// browser's storage to carry.
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif

struct Store {
  std::mutex mu;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* wipe = nullptr;
  std::string path;                     // set by Open, also when the file cannot be written
  ValueMap values;                      // everything the store holds, as the game sees it
  std::unordered_set<std::string> dirty;  // keys set or deleted since the last flush
  bool wipeAll = false;                 // DeleteAll since the last flush
  bool warnedNotOpen = false;
  bool flushFailing = false;            // the last flush (or the open) could not write
  // Without a connection: whether `values` started from what the file holds (or the file did
  // not exist). Only then may a later flush write to it; otherwise the file keeps a profile
  // this session never saw, and the session stays in memory.
  bool fileKnown = false;
  int quitHook = 0;
  // Whether what the file holds is kept: false while copies of the folder into a durable
  // storage are refused (SetDurable). Kept across Open and Close: it is the folder's state.
  bool durable = true;
  std::function<void()> writtenHook;

  void FinalizeAll() {
    for (sqlite3_stmt** st : {&begin, &commit, &put, &del, &wipe}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
  }
  ~Store() {
    // Only a clean quit (the quit hook) or Close writes; here the handle is just let go.
    FinalizeAll();
    if (db) sqlite3_close(db);
  }
};

Store& S() {
  static Store s;
  return s;
}

std::string ErrText(sqlite3* db, int rc) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs one statement to the end; the first column of its first row goes to *firstRow.
int Exec(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (first && firstRow) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *firstRow = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnBytes(sqlite3_stmt* st, int col) {
  const void* p = sqlite3_column_blob(st, col);
  int n = sqlite3_column_bytes(st, col);
  return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Reads every entry of the prefs table into `out`; rows of a form this code never writes
// are skipped with a warning.
bool LoadEntries(sqlite3* db, const std::string& path, ValueMap& out, int* rcOut, std::string* problem) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    *rcOut = rc;
    *problem = "unexpected layout: " + ErrText(db, rc);
    return false;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Value v;
    const int type = sqlite3_column_int(st, 1);
    const int storage = sqlite3_column_type(st, 2);
    bool ok = true;
    if (type == static_cast<int>(Kind::Int) && storage == SQLITE_INTEGER) {
      const sqlite3_int64 n = sqlite3_column_int64(st, 2);
      ok = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
      v.kind = Kind::Int;
      v.i = static_cast<int32_t>(n);
    } else if (type == static_cast<int>(Kind::Float) &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
      // SQLite turns a bound NaN into NULL; NULL is only ever written for NaN.
      v.kind = Kind::Float;
      v.f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(sqlite3_column_double(st, 2));
    } else if (type == static_cast<int>(Kind::String) && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
      v.kind = Kind::String;
      v.s = ColumnBytes(st, 2);
    } else {
      ok = false;
    }
    if (ok) {
      out[ColumnBytes(st, 0)] = std::move(v);
    } else {
      ++skipped;
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    out.clear();
    *rcOut = rc;
    *problem = "cannot read the entries: " + ErrText(db, rc);
    return false;
  }
  if (skipped > 0) {
    Log::Warning("Prefs: ignored " + std::to_string(skipped) + " entries of unknown form in " + path);
  }
  return true;
}

struct Opened {
  sqlite3* db = nullptr;  // open for reading and writing
  bool read = false;      // `out` holds what the file holds (nothing, when there is no file yet)
  bool broken = false;    // the file itself is bad: not a database, damaged, or a layout we never write
  std::string problem;
};

// Only these say the file itself is bad. Everything else (a full disk, an I/O error, a file or
// folder that cannot be written, a lock held by another program) is about the circumstances,
// and the file must then be left exactly as it is.
bool SaysBroken(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Checks the store and reads every entry into `out`, changing nothing. On failure sets the
// problem and whether it shows the file itself to be bad.
bool ReadStore(sqlite3* db, const std::string& path, ValueMap& out, Opened& r) {
  auto fail = [&](int rc, const std::string& what) {
    r.problem = what;
    r.broken = SaysBroken(rc);
    out.clear();
    return false;
  };
  std::string check;
  int rc = Exec(db, "PRAGMA integrity_check", &check);
  if (rc != SQLITE_OK) return fail(rc, ErrText(db, rc));
  if (check != "ok") {
    for (char& c : check) c = c == '\n' ? ' ' : c;  // one log line
    return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
  }
  std::string tables;
  rc = Exec(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &tables);
  if (rc != SQLITE_OK) return fail(rc, ErrText(db, rc));
  std::string problem;
  if (tables != "0" && !LoadEntries(db, path, out, &rc, &problem)) {
    // A prefs table whose columns are not ours cannot even be prepared (a plain SQL error).
    const bool layout = problem.rfind("unexpected layout", 0) == 0 && (rc & 0xff) == SQLITE_ERROR;
    return fail(layout ? SQLITE_CORRUPT : rc, problem);
  }
  return true;
}

bool NonEmptyFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

// A file: URI naming `path`, for the open flags that only URIs can carry.
std::string FileUri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Reads a store that cannot be opened for writing, through a connection that never writes.
// When even that fails (a WAL store needs its shared-memory file, which a full disk or a
// read-only folder refuses), the main file alone is read, but only when no journal beside it
// holds anything: then the main file is the whole store.
bool ReadOnlyCopy(const std::string& path, bool tryShared, ValueMap& out) {
  auto attempt = [&](const std::string& name, int flags) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
      Opened ignored;
      ok = ReadStore(db, path, out, ignored);
    }
    sqlite3_close(db);
    return ok;
  };
  if (tryShared && attempt(path, SQLITE_OPEN_READONLY)) return true;
  if (NonEmptyFile(path + "-wal") || NonEmptyFile(path + "-journal")) return false;
  return attempt(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// Opens (or creates) the store, checks it and reads every entry into `out`.
// `firstTry`: the launch's open, which waits out a lock and, when the file cannot be opened for
// writing, still tries to read it; later tries only look for a writable file.
Opened OpenDb(const std::string& path, ValueMap& out, bool firstTry = true) {
  Opened r;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A folder that cannot be looked into may still hold a profile: only "not there" is empty.
  const bool missing = status.type() == fs::file_type::not_found;
  sqlite3* db = nullptr;
  auto unwritable = [&](const std::string& what) {
    r.problem = what;
    sqlite3_close(db);
    return r;
  };

  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    r.read = missing;
    if (firstTry && status.type() == fs::file_type::regular) r.read = ReadOnlyCopy(path, true, out);
    return unwritable(ErrText(db, rc));
  }
  sqlite3_busy_timeout(db, firstTry ? kBusyTimeoutMs : kRetryBusyTimeoutMs);

  // Everything is checked and read before anything is changed, so a file found bad is kept
  // aside exactly as it was.
  if (!ReadStore(db, path, out, r)) {
    const bool busy = (sqlite3_errcode(db) & 0xff) == SQLITE_BUSY || (sqlite3_errcode(db) & 0xff) == SQLITE_LOCKED;
    sqlite3_close(db);
    db = nullptr;
    if (missing) {
      r.broken = false;  // a file made just now holds nothing to lose
      r.read = true;
      return r;
    }
    if (r.broken) return r;
    // Busy already waited its timeout once; the shared read would only wait again.
    if (firstTry) r.read = ReadOnlyCopy(path, !busy, out);
    return r;
  }
  r.read = true;
  if (sqlite3_db_readonly(db, "main") == 1) return unwritable("the file is read-only");

  // WAL keeps the last committed state readable whatever moment a crash hits; FULL syncs make
  // a finished flush durable, not just consistent. Filesystems without WAL support keep the
  // rollback journal, which is just as safe (and is what the browser build asks for).
  std::string mode;
  if ((rc = Exec(db, kJournalMode, &mode)) != SQLITE_OK) return unwritable(ErrText(db, rc));
  if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return unwritable(ErrText(db, rc));
  rc = Exec(db,
            "CREATE TABLE IF NOT EXISTS prefs("
            "key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return unwritable(ErrText(db, rc));
  r.db = db;
  return r;
}

// Renames a bad store (and its journal, so the pair can still be opened together) out of the
// way. Returns the new name, or an empty text with the reason in *why.
std::string MoveAside(const std::string& path, std::string* why) {
  std::error_code ec;
  std::string aside = path + ".broken-" + UtcFileStamp();
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".broken-" + UtcFileStamp() + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    *why = ec.message();
    return "";
  }
  // A journal left beside the fresh store would be played into it: it goes with the bad file.
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string side = path + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, aside + suffix, ec);
    if (ec) fs::remove(side, ec);
  }
  fs::remove(path + "-shm", ec);
  return aside;
}

void WarnIfNotOpen(Store& s) {
  if (s.db || !s.path.empty() || s.warnedNotOpen) return;
  s.warnedNotOpen = true;
  Log::Warning("Prefs: the settings store is not open; settings are kept in memory only");
}

bool PrepareAll(Store& s);

// A store opened without a connection gets one at a save point once the file can be written
// again. What the file holds now wins for every key this session has not changed.
bool Reattach(Store& s) {
  if (s.path.empty() || !s.fileKnown) return false;
  ValueMap onDisk;
  Opened r = OpenDb(s.path, onDisk, false);
  if (!r.db) return false;
  s.db = r.db;
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  if (!PrepareAll(s)) {
    s.FinalizeAll();
    sqlite3_close(s.db);
    s.db = nullptr;
    return false;
  }
  if (!s.wipeAll) {
    for (auto& [key, v] : onDisk) {
      if (!s.dirty.count(key)) s.values[key] = std::move(v);
    }
  }
  return true;
}

bool FlushLocked(Store& s) {
  if (!s.db) {
    if (s.path.empty()) return false;  // never opened
    if (s.dirty.empty() && !s.wipeAll && s.fileKnown) return s.durable;
    if (!Reattach(s)) {
      s.flushFailing = true;
      return false;
    }
  }
  if (s.dirty.empty() && !s.wipeAll) return s.durable;

  std::string err;
  auto run = [&](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) err = sqlite3_errmsg(s.db);
    sqlite3_reset(st);
    return err.empty();
  };
  bool ok = run(s.begin);
  if (ok && s.wipeAll) ok = run(s.wipe);
  for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
    const std::string& key = *it;
    auto v = s.values.find(key);
    if (v == s.values.end()) {
      sqlite3_bind_blob(s.del, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      ok = run(s.del);
      continue;
    }
    const Value& val = v->second;
    sqlite3_bind_blob(s.put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.put, 2, static_cast<int>(val.kind));
    switch (val.kind) {
      case Kind::Int: sqlite3_bind_int(s.put, 3, val.i); break;
      case Kind::Float: sqlite3_bind_double(s.put, 3, val.f); break;
      case Kind::String:
        sqlite3_bind_blob(s.put, 3, val.s.data(), static_cast<int>(val.s.size()), SQLITE_STATIC);
        break;
    }
    ok = run(s.put);
  }
  if (ok) ok = run(s.commit);
  if (!ok) {
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!s.flushFailing) {
      Log::Error("Prefs: cannot write the settings store " + s.path + " (" + err +
                 "); the changes stay in memory and go with the next flush");
    }
    s.flushFailing = true;
    return false;
  }
  if (s.flushFailing) Log::Info("Prefs: the settings store " + s.path + " is written again");
  s.flushFailing = false;
  s.dirty.clear();
  s.wipeAll = false;
  if (s.writtenHook) s.writtenHook();
  return s.durable;
}

void CloseLocked(Store& s) {
  if (s.db) {
    FlushLocked(s);
    s.FinalizeAll();
    if (sqlite3_close(s.db) != SQLITE_OK) {
      Log::Warning("Prefs: closing " + s.path + ": " + sqlite3_errmsg(s.db));
      sqlite3_close_v2(s.db);
    }
    s.db = nullptr;
  }
  if (s.quitHook) Application::RemoveQuitHook(s.quitHook);
  s.quitHook = 0;
  s.path.clear();
  s.values.clear();
  s.dirty.clear();
  s.wipeAll = false;
  s.warnedNotOpen = false;
  s.flushFailing = false;
  s.fileKnown = false;
}

bool PrepareAll(Store& s) {
  struct P { sqlite3_stmt** st; const char* sql; };
  const P all[] = {
      {&s.begin, "BEGIN IMMEDIATE"},
      {&s.commit, "COMMIT"},
      {&s.put, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
      {&s.del, "DELETE FROM prefs WHERE key = ?1"},
      {&s.wipe, "DELETE FROM prefs"},
  };
  for (const P& p : all) {
    if (sqlite3_prepare_v3(s.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.st, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

}  // namespace

namespace {

// Takes the connection (or, without one, the memory-only state) for the file at `path`.
bool Attach(Store& s, const std::string& path, Opened& r, ValueMap& loaded) {
  s.path = path;
  s.quitHook = Application::AddQuitHook([] { Prefs::Flush(); }, Application::kLateQuitOrder);
  if (r.db) {
    s.db = r.db;
    if (PrepareAll(s)) {
      s.values = std::move(loaded);
      return true;
    }
    r.problem = sqlite3_errmsg(s.db);
    s.FinalizeAll();
    sqlite3_close(s.db);
    s.db = nullptr;
    r.read = false;  // nothing is known to be wrong with the file: leave it for the next launch
  }
  // Playing from memory: the profile as read (when it could be), changes kept for the next
  // flush, which tries the file again when memory mirrors it.
  s.fileKnown = r.read;
  s.values = r.read ? std::move(loaded) : ValueMap{};
  s.flushFailing = true;
  Log::Error("Prefs: cannot write the settings store " + path + " (" + r.problem + "); playing from memory, " +
             (r.read ? "with what the file holds; every flush tries the file again"
                     : "as the file cannot be read; it is left untouched for the next launch"));
  return false;
}

// Moves a bad file aside and opens a fresh store in its place; the new name goes to *asideOut.
bool ReplaceBroken(Store& s, const std::string& path, const std::string& problem, std::string* asideOut = nullptr) {
  std::string why;
  const std::string aside = MoveAside(path, &why);
  if (asideOut) *asideOut = aside;
  ValueMap loaded;
  Opened r;
  if (aside.empty()) {
    r.problem = problem + ", and it cannot be moved aside: " + why;
    Log::Error("Prefs: the settings store " + path + " is unusable (" + r.problem + ")");
    return Attach(s, path, r, loaded);
  }
  Log::Error("Prefs: the settings store " + path + " is unusable (" + problem + "); kept it as " + aside +
             " and started a fresh store");
  r = OpenDb(path, loaded);
  return Attach(s, path, r, loaded);
}

}  // namespace

bool Prefs::Open(const std::string& dir) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.db || !s.path.empty()) {
    CloseLocked(s);
  } else if (!s.values.empty() || s.wipeAll) {
    Log::Warning("Prefs: dropping " + std::to_string(s.values.size()) +
                 " settings made before the settings store was opened");
  }
  s.values.clear();
  s.dirty.clear();
  s.wipeAll = false;
  s.warnedNotOpen = false;

  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kFileName;

  ValueMap loaded;
  Opened r = OpenDb(path, loaded);
  if (!r.db && r.broken) return ReplaceBroken(s, path, r.problem);
  return Attach(s, path, r, loaded);
}

std::string Prefs::SetAside(const std::string& why) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.path.empty()) {
    s.values.clear();
    s.dirty.clear();
    return "";
  }
  const std::string path = s.path;
  if (!s.db) {
    // The file cannot be moved now; it must at least never be written by this session.
    Log::Error("Prefs: the settings store " + path + " is unusable (" + why +
               ") and cannot be moved aside now; this session plays from memory");
    s.values.clear();
    s.dirty.clear();
    s.wipeAll = false;
    s.fileKnown = false;
    return "";
  }
  FlushLocked(s);  // what is kept aside is the whole store as this session had it
  CloseLocked(s);
  std::string aside;
  ReplaceBroken(s, path, why, &aside);
  return aside;
}

void Prefs::Close() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  CloseLocked(s);
}

bool Prefs::IsOpen() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().db != nullptr;
}

bool Prefs::WritesFailing() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().flushFailing || !S().durable;
}

void Prefs::SetWrittenHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().writtenHook = std::move(hook);
}

void Prefs::SetDurable(bool durable, const std::string& why) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (durable == s.durable) return;
  s.durable = durable;
  if (durable) {
    Log::Info("Prefs: the settings store is kept again");
  } else {
    Log::Error("Prefs: the settings store cannot be kept (" + why +
               "); playing on from memory, every flush tries again");
  }
}

std::string Prefs::FilePath() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().path;
}

namespace {
void Put(const std::string& key, Value v) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  WarnIfNotOpen(s);
  if (key.size() > kMaxBytes || v.s.size() > kMaxBytes) {
    Log::Error("Prefs: refusing to store " + std::to_string(key.size() + v.s.size()) +
               " bytes under one key; the limit is " + std::to_string(kMaxBytes));
    return;
  }
  s.values[key] = std::move(v);
  s.dirty.insert(key);
}

// The stored value when the key holds one of `kind`, else null. Caller holds the lock.
const Value* Find(Store& s, const std::string& key, Kind kind) {
  WarnIfNotOpen(s);
  auto it = s.values.find(key);
  return it != s.values.end() && it->second.kind == kind ? &it->second : nullptr;
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
  Value v;
  v.kind = Kind::Int;
  v.i = value;
  Put(key, std::move(v));
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard<std::mutex> lock(S().mu);
  const Value* v = Find(S(), key, Kind::Int);
  return v ? v->i : defaultValue;
}

void Prefs::SetFloat(const std::string& key, float value) {
  Value v;
  v.kind = Kind::Float;
  v.f = value;
  Put(key, std::move(v));
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard<std::mutex> lock(S().mu);
  const Value* v = Find(S(), key, Kind::Float);
  return v ? v->f : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  Value v;
  v.kind = Kind::String;
  v.s = value;
  Put(key, std::move(v));
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(S().mu);
  const Value* v = Find(S(), key, Kind::String);
  return v ? v->s : defaultValue;
}

bool Prefs::HasKey(const std::string& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  WarnIfNotOpen(s);
  return s.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  WarnIfNotOpen(s);
  // Memory mirrors the file (Open reads every entry), so a key not in memory is not on disk.
  if (s.values.erase(key) > 0) s.dirty.insert(key);
}

void Prefs::DeleteAll() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  WarnIfNotOpen(s);
  s.values.clear();
  s.dirty.clear();
  s.wipeAll = true;
}

bool Prefs::Flush() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  WarnIfNotOpen(s);
  return FlushLocked(s);
}

}  // namespace fr
