/*
 * Opening is the step with the most decisions: a file is opened, checked and configured, and one
 * judged broken is renamed away so that a second attempt starts on an empty file. After that,
 * events flow in through Push, are read with Peek without being removed, and leave through
 * RemoveThrough once the caller passes the last id it is done with. Ids tie these steps together,
 * since they grow with each insert and both trimming and removal cut from the low end. The methods
 * share one connection, and a null connection makes them return a failure or an empty result.
 */
#include "platform/analytics/AnalyticsQueue.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/FileStamp.h"
#include "platform/Log.h"

namespace fr {

namespace fs = std::filesystem;

namespace {

// Applies to each wait on a lock held by another connection; after it the statement ends with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// Runs one statement to its end and returns SQLITE_OK in place of SQLITE_DONE, so callers compare
// with a single value. The first column of the first row goes into firstValue, which must come in
// empty because a filled string is left as it is.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (firstValue && firstValue->empty()) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *firstValue = t ? reinterpret_cast<const char*>(t) : "";
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Moves a bad queue file and its journals out of the way; the new name, or empty.
std::string MoveAside(const std::string& path) {
  // Tries the plain stamped name, then adds -2, -3 and so on while the name is taken, so an
  // earlier damaged file is not overwritten.
  std::error_code ec;
  std::string aside = path + ".broken-" + UtcFileStamp();
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".broken-" + UtcFileStamp() + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) return "";
  // SQLite finds a journal by the database's name, so the journals move along with their file. One
  // left behind would be taken for the fresh database's own, so it is deleted when it cannot be
  // renamed.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) fs::remove(path + suffix, ec);
  }
  // The shared-memory index holds nothing lasting; SQLite rebuilds it from the WAL file.
  fs::remove(path + "-shm", ec);
  return aside;
}

}  // namespace

AnalyticsQueue::~AnalyticsQueue() { Close(); }

void AnalyticsQueue::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Sets db_ only after every step succeeded; a failure closes the local handle and leaves db_
// untouched. Through `broken` it tells the caller whether the file's content is at fault, which is
// what permits moving it away.
bool AnalyticsQueue::OpenFile(const std::string& path, std::string* problem, bool* broken) {
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  sqlite3* db = nullptr;
  auto fail = [&](int rc, const std::string& what) {
    *problem = what;
    // Extended codes keep the primary code in the low byte: 261 (a busy variant) & 0xff is 5,
    // SQLITE_BUSY. Locks, memory, access rights and a file that did not exist before say nothing
    // about bad content, so none of them marks the file as broken.
    const int primary = rc & 0xff;
    *broken = existed && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM &&
              primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY;
    sqlite3_close_v2(db);
    return false;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::string check;
  // quick_check reports damage as rows of text while the statement itself succeeds, so both the
  // return code and the text have to be tested.
  if ((rc = Exec(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed");
  // An existing table must have our columns; anything else is not our queue.
  std::string layout;
  // A missing table also gives 0 here, so the next query tells a new file from a foreign one. A
  // new file yields "0" and "0" and passes; an events table with id but no body yields layout "1"
  // and tables "1" and is refused.
  rc = Exec(db, "SELECT count(*) FROM pragma_table_info('events') WHERE name IN ('id','body')", &layout);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  std::string tables;
  rc = Exec(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'events'", &tables);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  if (tables != "0" && layout != "2") return fail(SQLITE_CORRUPT, "unexpected layout");
  std::string mode;
  // The browser's in-memory file system has no shared memory for WAL's index (see Prefs).
#ifdef __EMSCRIPTEN__
  if ((rc = Exec(db, "PRAGMA journal_mode=DELETE", &mode)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
#else
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
#endif
  // In WAL mode a power cut may lose the latest commits with this setting but does not corrupt the
  // file.
  if ((rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  // AUTOINCREMENT keeps the highest id ever used. Without it an emptied table would start again at
  // 1, and ids already sent would return on different events.
  rc = Exec(db, "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)");
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  db_ = db;
  return true;
}

bool AnalyticsQueue::Open(const std::string& path, int64_t maxEvents) {
  Close();
  path_ = path;
  // A bound of zero or less becomes 1, so trimming leaves at least the newest event.
  maxEvents_ = maxEvents > 0 ? maxEvents : 1;
  dropped_ = 0;
  setAside_.clear();
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string problem;
  bool broken = false;
  if (OpenFile(path, &problem, &broken)) return true;
  if (!broken) {
    Log::Warning("analytics: cannot open the event queue " + path + ": " + problem);
    return false;
  }
  // The failed attempt has closed its handle by now, so the file can be renamed.
  setAside_ = MoveAside(path);
  if (setAside_.empty()) {
    Log::Warning("analytics: the event queue " + path + " is damaged (" + problem + ") and cannot be moved aside");
    return false;
  }
  Log::Warning("analytics: the event queue " + path + " was damaged (" + problem + "); kept as " + setAside_ +
               ", starting a fresh one");
  // Second and last attempt; its `broken` result is not looked at, so there is no loop of renames.
  if (OpenFile(path, &problem, &broken)) return true;
  Log::Warning("analytics: cannot create the event queue " + path + ": " + problem);
  return false;
}

bool AnalyticsQueue::Push(const std::vector<std::string>& jsonEvents) {
  // An empty list is a success on an open queue and a failure on a closed one.
  if (!db_ || jsonEvents.empty()) return db_ != nullptr;
  // Takes the write lock at the start, so a wait for another writer happens here and not halfway
  // through the inserts.
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "INSERT INTO events(body) VALUES(?)", -1, &st, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < jsonEvents.size(); ++i) {
    sqlite3_bind_text(st, 1, jsonEvents[i].data(), static_cast<int>(jsonEvents[i].size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (ok) {
    // The bound: keep the newest maxEvents_.
    sqlite3_stmt* trim = nullptr;
    // The bound is computed from ids and not by counting rows: with a newest id of 10 and a bound
    // of 4, ids up to 6 go and 7 to 10 stay. It runs in the same transaction as the inserts, so
    // both take effect or neither does.
    ok = sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= (SELECT max(id) FROM events) - ?", -1, &trim,
                            nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_bind_int64(trim, 1, maxEvents_);
      ok = sqlite3_step(trim) == SQLITE_DONE;
      if (ok) dropped_ += sqlite3_changes(db_);
    }
    sqlite3_finalize(trim);
  }
  if (ok && Exec(db_, "COMMIT") == SQLITE_OK) return true;
  // Logged before the rollback, because running another statement replaces the connection's error
  // message.
  Log::Warning(std::string("analytics: cannot store events: ") + sqlite3_errmsg(db_));
  Exec(db_, "ROLLBACK");
  return false;
}

// With ids 5, 6 and 7, a limit of 2 and afterId 5 it returns 6 and 7. Errors give an empty or
// shorter list, so an empty result does not prove that the queue is empty.
std::vector<AnalyticsQueue::Entry> AnalyticsQueue::Peek(int limit, int64_t afterId) {
  std::vector<Entry> out;
  if (!db_ || limit <= 0) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT id, body FROM events WHERE id > ? ORDER BY id LIMIT ?", -1, &st, nullptr) != SQLITE_OK) {
    return out;
  }
  sqlite3_bind_int64(st, 1, afterId);
  sqlite3_bind_int(st, 2, limit);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 1);
    // The text pointer is valid only until the next step, so the body is copied into the entry
    // here.
    out.push_back({sqlite3_column_int64(st, 0), t ? reinterpret_cast<const char*>(t) : ""});
  }
  sqlite3_finalize(st);
  return out;
}

// Given the id of the last entry from Peek, this leaves later events alone, since those got higher
// ids.
bool AnalyticsQueue::RemoveThrough(int64_t lastId) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= ?", -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(st, 1, lastId);
  const bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) Log::Warning(std::string("analytics: cannot remove sent events: ") + sqlite3_errmsg(db_));
  return ok;
}

// Returns 0 for a closed queue or a failed query too, so 0 alone does not mean empty.
int64_t AnalyticsQueue::Count() {
  std::string n;
  if (!db_ || Exec(db_, "SELECT count(*) FROM events", &n) != SQLITE_OK || n.empty()) return 0;
  return std::stoll(n);
}

}  // namespace fr
