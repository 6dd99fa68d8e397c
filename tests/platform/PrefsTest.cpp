/*
 * Tests a settings store that keeps typed values under string keys in one SQLite file, from exact
 * round trips to a process killed while it writes. Changes sit in memory until a flush, so the
 * tests write through Prefs and then look at the file through a separate SQLite connection, or
 * close and reopen the store, to tell the two apart. Prefs is process-wide state, which is why the
 * fixture closes it before and after each test. The crash tests fork a child that does the writing
 * and reports through a pipe; the parent kills it, waits for its end and only then opens what it
 * left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "support/TempDir.h"

using namespace fr;
namespace fs = std::filesystem;

namespace {

// First column of the first row, through a connection of its own (what another process, or
// the next launch, would see); "error: ..." when the query fails.
std::string RawQuery(const std::string& dbPath, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  // Without SQLITE_OPEN_CREATE a missing file comes back as an "error: " string; a plain
  // sqlite3_open would create an empty database and hide that the store wrote nothing.
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = std::string("error: ") + sqlite3_errmsg(db);
    // SQLite can hand out a handle even when opening fails. It carries the error text and still
    // has to be closed, after the text has been copied.
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    out = std::string("error: ") + sqlite3_errmsg(db);
  } else {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
      // a string here. SQLite turns numbers into text on this call, which is why the tests compare
      // stored ints with "1" or "2".
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "NULL";
    } else if (rc != SQLITE_DONE) {
      // SQLITE_DONE on the first step means no row. The result then stays empty, so a missing key
      // reads as "" and a stored SQL NULL as "NULL".
      out = std::string("error: ") + sqlite3_errmsg(db);
    }
  }
  // Finalizing a null statement does nothing, so the failed prepare can come through here too. It
  // has to precede the close: sqlite3_close refuses with SQLITE_BUSY while a statement is open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

std::string RawValue(const std::string& dbPath, const std::string& key) {
  // In SQLite a TEXT value never equals a BLOB, so the cast is what lets the literal match a key
  // stored as bytes. The key is put between quotes as it stands, so pass one without a quote of
  // its own, such as "x".
  return RawQuery(dbPath, "SELECT value FROM prefs WHERE key = CAST('" + key + "' AS BLOB)");
}

std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test. Names with
    // "-wal" are left out so that a journal moved along with its store is not counted as a second
    // broken store.
    if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos) {
      found.push_back(e.path().string());
    }
  }
  return found;
}

// A child process that reports ints through a pipe; the parent kills it when it likes.
struct Child {
  pid_t pid = -1;
  int fd = -1;
};

Child Spawn(const std::function<void(int fd)>& body) {
  int p[2];
  // A failed pipe returns pid -1, and so does a failed fork further down. Callers must check that
  // pid is above 0 before they use the child, because kill with pid -1 would signal every process
  // it may.
  if (pipe(p) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    body(p[1]);
    _exit(0);  // no atexit work, no static destructors: the child only ever ends abruptly
  }
  // The parent has to give up its copy of the write end. A read reports end of file only when no
  // write end is left, so with this one open the loop that drains the reports of a dead child
  // would block forever.
  close(p[1]);
  return {pid, p[0]};
}

// Four bytes are far below PIPE_BUF, so the write is atomic and a kill cannot leave half a number
// in the pipe. On failure the child leaves with code 9, which KillAndReap then shows as a child
// that ended on its own.
void Report(int fd, int32_t v) {
  if (write(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(9);
}

// Collects exactly four bytes, going on after short reads and interrupted calls. False means that
// the child's end is closed or the read failed; v may then be partly overwritten, so callers keep
// the last good value in another variable.
bool ReadReport(int fd, int32_t& v) {
  size_t got = 0;
  auto* p = reinterpret_cast<char*>(&v);
  while (got < sizeof v) {
    ssize_t n = read(fd, p + got, sizeof v - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

void KillAndReap(Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  // Waiting makes sure the process is really gone, with its file locks and its pipe end, before
  // the test opens the same database.
  waitpid(c.pid, &status, 0);
  // A child that left early through _exit shows up here, because a later SIGKILL does not change
  // its status. The number printed is the raw status: on Linux exit code 3 appears as 768, which
  // is 3 * 256.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;
}

// TearDown runs before the members are destroyed, so the store is closed while the folder object
// still exists.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Close(); }
  void TearDown() override { Prefs::Close(); }
  // Stands in for the next launch: whatever the following reads return has come from the file. A
  // failed ASSERT here leaves only this helper, so the calling test still runs on.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir.path()));
  }
  std::string db() const { return dir.Join("settings.db"); }

  test::TempDir dir;
};

// A NaN never equals itself, so any two NaNs count as the same value here. All other floats must
// match bit for bit, since == would take -0 for 0.
bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);  // tells 0 from -0
}

}  // namespace

TEST_F(PrefsTest, EveryTypeRoundTripsExactlyThroughTheFile) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  const std::vector<int> ints = {0, 1, -1, INT_MIN, INT_MAX, 123456789};
  const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -3.5e7f, FLT_MIN,
                                     std::numeric_limits<float>::denorm_min(), FLT_MAX,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  // The explicit length 10 (3 + 1 + 6) keeps the NUL inside the string; built from the bare
  // literal it would end after "nul". The key "\0k" below needs its length 2 for the same reason.
  const std::vector<std::string> strings = {"", "plain", "出租车 ✓", std::string("nul\0inside", 10),
                                            "\xff\xfe not UTF-8", std::string(100000, 'x') + "end",
                                            "'); DROP TABLE prefs; --"};
  // Keys are bound, never pasted into SQL, and may be any bytes.
  const std::vector<std::string> keys = {"", " ", "key'quote\"", std::string("\0k", 2), "ключ",
                                         "x'; DELETE FROM prefs; --"};

  for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("float" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) Prefs::SetString("string" + std::to_string(i), strings[i]);
  for (size_t i = 0; i < keys.size(); ++i) Prefs::SetString(keys[i], "value" + std::to_string(i));

  // Runs once against memory and once after reopening. The defaults 42, 42.0f and "?" are not
  // among the stored values, so a lost key cannot pass by returning its default.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt("int" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
      const float got = Prefs::GetFloat("float" + std::to_string(i), 42.0f);
      EXPECT_TRUE(SameFloat(got, floats[i])) << i << ": " << got << " vs " << floats[i];
    }
    for (size_t i = 0; i < strings.size(); ++i) {
      EXPECT_EQ(Prefs::GetString("string" + std::to_string(i), "?"), strings[i]) << i;
    }
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetString(keys[i]), "value" + std::to_string(i)) << i;
  };
  check("before the flush");
  ASSERT_TRUE(Prefs::Flush());
  Reopen();
  check("after reopening");
  // 6 ints, 10 floats, 7 strings and 6 keys make 29 rows. A smaller count would mean that two keys
  // had merged, for instance "" and "\0k" if keys were cut at a NUL.
  EXPECT_EQ(RawQuery(db(), "SELECT count(*) FROM prefs"),
            std::to_string(ints.size() + floats.size() + strings.size() + keys.size()));
}

TEST_F(PrefsTest, AKeyHoldsOneTypeAndOtherTypesReadTheDefault) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(Prefs::HasKey("missing"));

  Prefs::SetInt("i", 5);
  Prefs::SetFloat("f", 3.0f);  // a whole number, still a float
  Prefs::SetString("s", "12");
  Prefs::SetInt("replaced", 1);
  Prefs::SetString("replaced", "now text");

  // The defaults asked for differ from the stored values, so each line shows whether the value or
  // the default came back. "i" holds 5, yet GetFloat gives -1 and not 5.0: numbers are not
  // converted between types either.
  auto check = [](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Prefs::GetInt("i", -1), 5);
    EXPECT_EQ(Prefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("i", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("f", -1.0f), 3.0f);
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);  // no parsing of text
    EXPECT_EQ(Prefs::GetString("s"), "12");
    EXPECT_EQ(Prefs::GetInt("replaced", -1), -1);
    EXPECT_EQ(Prefs::GetString("replaced"), "now text");
    EXPECT_TRUE(Prefs::HasKey("i") && Prefs::HasKey("f") && Prefs::HasKey("s"));
  };
  check("in memory");
  // There is no Flush before this, so the second pass also relies on Close writing what is
  // pending.
  Reopen();
  check("after reopening");
}

TEST_F(PrefsTest, DeletedKeysStayDeleted) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  for (const char* k : {"a", "b", "c"}) Prefs::SetInt(k, 1);
  ASSERT_TRUE(Prefs::Flush());
  // "a" is already in the file, so forgetting it in memory is not enough: the deletion itself has
  // to be written, or the key would come back on reopening.
  Prefs::DeleteKey("a");
  Prefs::SetInt("d", 4);
  Prefs::DeleteKey("d");      // set and deleted between flushes
  Prefs::DeleteKey("never");  // nothing to delete
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("d"));
  EXPECT_TRUE(Prefs::HasKey("b") && Prefs::HasKey("c"));

  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::SetInt("after", 2);
  ASSERT_TRUE(Prefs::Flush());
  // One row proves that DeleteAll and the later set reached the file in that order: "b" and "c"
  // are gone and "after" is not.
  EXPECT_EQ(RawQuery(db(), "SELECT count(*) FROM prefs"), "1");
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(Prefs::GetInt("after"), 2);
}

TEST_F(PrefsTest, WritesReachTheFileWhenFlushedClosedOrQuit) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_EQ(Prefs::FilePath(), db());
  EXPECT_TRUE(Prefs::Flush());  // nothing to write is not a failure

  Prefs::SetInt("x", 1);
  // Zero rows, not an error: the table exists as soon as the store is open, but a set alone does
  // not touch the file.
  EXPECT_EQ(RawQuery(db(), "SELECT count(*) FROM prefs"), "0");
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(RawValue(db(), "x"), "1");
  Prefs::SetInt("x", 2);
  EXPECT_EQ(Prefs::GetInt("x"), 2);
  // Memory already says 2 while the file still says 1. This gap is what a crash would lose.
  EXPECT_EQ(RawValue(db(), "x"), "1");
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(RawValue(db(), "x"), "2");

  // A clean quit flushes, after the game's own quit hooks have written their last values.
  const int hook = Application::AddQuitHook([] { Prefs::SetString("sysTime", "1700000000"); });
  Prefs::SetInt("x", 3);
  Application::RunQuitHooks();
  EXPECT_EQ(RawValue(db(), "x"), "3");
  EXPECT_EQ(RawValue(db(), "sysTime"), "1700000000");
  // The hook list outlives this test, so the hook has to be taken off again, or it would write
  // "sysTime" whenever a later test runs the quit hooks.
  Application::RemoveQuitHook(hook);

  Prefs::SetInt("x", 4);
  Prefs::Close();
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(RawValue(db(), "x"), "4");
}

TEST_F(PrefsTest, AFailedFlushKeepsTheChangesForTheNextOne) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  Prefs::SetInt("x", 1);
  ASSERT_TRUE(Prefs::Flush());

  // Another writer holds the file (the store gives up after its busy timeout).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for its first write and
  // leave the store free to flush.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  Prefs::SetInt("x", 2);
  Prefs::SetInt("y", 3);
  EXPECT_FALSE(Prefs::Flush());
  EXPECT_EQ(Prefs::GetInt("x"), 2);
  EXPECT_TRUE(log.Contains("cannot write the settings store " + db()));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set again before this flush, so both rows can only come from changes kept after the
  // failure.
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(RawValue(db(), "x"), "2");
  EXPECT_EQ(RawValue(db(), "y"), "3");
}

TEST_F(PrefsTest, AnOversizedValueIsRefusedAndDoesNotBlockLaterFlushes) {
  ASSERT_TRUE(Prefs::Open(dir.path()));
  LogCapture log;
  Prefs::SetString("ok", "before");
  // 65 * 1024 * 1024 is 68157440 bytes. The value is turned away when it is set, so it never joins
  // the pending changes and "ok" can still be flushed.
  Prefs::SetString("huge", std::string(65u * 1024 * 1024, 'x'));
  EXPECT_FALSE(Prefs::HasKey("huge"));
  EXPECT_TRUE(log.Contains("refusing"));
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(RawValue(db(), "ok"), "before");
}

TEST_F(PrefsTest, BeforeOpenItWorksInMemoryAndSaysSoOnce) {
  LogCapture log;
  Prefs::SetInt("early", 3);
  Prefs::SetString("name", "x");
  EXPECT_EQ(Prefs::GetInt("early"), 3);
  EXPECT_TRUE(Prefs::HasKey("name"));
  // Without a file there is nowhere to write, so Flush reports failure although sets and gets
  // work. The five calls up to here share one warning.
  EXPECT_FALSE(Prefs::Flush());
  EXPECT_EQ(log.Count("not open"), 1);

  // Opening reads the real store; the stand-in values must not overwrite it.
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_FALSE(Prefs::HasKey("early"));
  EXPECT_TRUE(log.Contains("dropping 2 settings"));
  Prefs::Close();
  EXPECT_EQ(RawQuery(db(), "SELECT count(*) FROM prefs"), "0");

  // Closing arms the warning again: the set and the get after it log one new line between them.
  log.Clear();
  Prefs::SetInt("late", 1);
  Prefs::GetInt("late");
  EXPECT_EQ(log.Count("not open"), 1);
}

TEST_F(PrefsTest, AStoreThatCannotBeCreatedLeavesMemoryOnly) {
  // A plain file in the place of a parent folder makes creation fail for every user, even root,
  // which a folder without write permission would not.
  const std::string blocker = dir.Write("file", "a file where the folder should be");
  LogCapture log;
  EXPECT_FALSE(Prefs::Open(blocker + "/sub"));
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_TRUE(log.Contains(blocker + "/sub/settings.db"));
  Prefs::SetInt("k", 1);
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, AnEmptyFileIsAnEmptyStoreNotABrokenOne) {
  // SQLite takes a file of zero bytes for a new, empty database, so this must not follow the path
  // for broken stores.
  dir.Write("settings.db", "");
  LogCapture log;
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_TRUE(AsideFiles(dir.path()).empty());
  EXPECT_FALSE(log.Contains("unusable"));
  Prefs::SetInt("k", 1);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, ABrokenStoreIsKeptAsideAndReplaced) {
  // A healthy store of a few pages to damage.
  std::string healthy;
  {
    test::TempDir src;
    ASSERT_TRUE(Prefs::Open(src.path()));
    for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    Prefs::Close();
    healthy = test::TempDir::ReadAll(src.Join("settings.db"));
  }
  // The damage below goes into the second and third page, and 300 values of 200 bytes (60000
  // bytes) have to fill well beyond those.
  ASSERT_GT(healthy.size(), 8u * 4096);

  std::string damaged = healthy;
  // Overwrites bytes 4112 to 12287. The first page, with the file header, stays whole, so the file
  // still passes for a database and the fault shows only when later pages are read.
  for (size_t i = 4096 + 16; i < 3 * 4096; ++i) damaged[i] = static_cast<char>(0xA5);
  // Readable, but the header's free-page count is wrong: only the integrity check sees it.
  std::string badFreeList = healthy;
  // SQLite keeps this count as four big-endian bytes at offset 36, so byte 39 is the lowest one.
  // It now says 3 while the list of free pages itself is unchanged.
  badFreeList[39] = 3;

  std::string otherLayout;
  {
    test::TempDir src;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(src.Join("settings.db").c_str(), &raw), SQLITE_OK);
    // A sound database with a table of the right name but other columns, so only a look at the
    // layout can tell that it is not a settings store.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE prefs(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    otherLayout = test::TempDir::ReadAll(src.Join("settings.db"));
  }

  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;  // what the log line must say is wrong
  };
  std::string text;
  for (int i = 0; i < 100; ++i) text += "this is not a database, only some text\n";
  const Case cases[] = {
      {"text file", text, "not a database"},
      {"truncated", healthy.substr(0, healthy.size() / 2), "malformed"},
      {"damaged pages", damaged, "malformed"},
      {"wrong free-page count", badFreeList, "integrity check failed"},
      {"other layout", otherLayout, "unexpected layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so that the search for set-aside files finds the one from this case
    // alone.
    test::TempDir d;
    const std::string path = d.Write("settings.db", c.bytes);
    d.Write("settings.db-wal", "an old journal");  // must not upset the fresh store
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(d.path()));
    // "key1" was in the healthy store, so this also shows that nothing is salvaged from a file
    // that is only partly damaged.
    EXPECT_FALSE(Prefs::HasKey("key1"));

    const auto aside = AsideFiles(d.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(test::TempDir::ReadAll(aside[0]) == c.bytes);  // kept byte for byte
    EXPECT_EQ(log.Count("unusable"), 1) << log.text();
    EXPECT_TRUE(log.Contains(path)) << log.text();
    EXPECT_TRUE(log.Contains(aside[0])) << log.text();
    EXPECT_TRUE(log.Contains(c.problem)) << log.text();

    // The fresh store is a working one.
    Prefs::SetInt("fresh", 1);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(d.path()));
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    // Still 1 after a second Open: the replacement was accepted as it is and not set aside in its
    // turn.
    EXPECT_EQ(log.Count("unusable"), 1);
    Prefs::Close();
  }
}

TEST_F(PrefsTest, ACrashLosesOnlyWhatWasNotFlushed) {
  // Prefs is closed when the process forks, and the child opens its own connection. A SQLite
  // connection must not be carried across a fork.
  Child c = Spawn([&](int fd) {
    if (!Prefs::Open(dir.path())) _exit(3);
    Prefs::SetInt("kept", 1);
    Prefs::SetString("name", "flushed");
    if (!Prefs::Flush()) _exit(4);
    Prefs::SetInt("lost", 2);
    Prefs::SetString("name", "not flushed");
    // Sent only after the unflushed sets, so the kill cannot come before there is something to
    // lose. The child then waits without returning, since a Close would write those changes.
    Report(fd, 1);
    for (;;) pause();
  });
  ASSERT_GT(c.pid, 0);
  int32_t v = 0;
  ASSERT_TRUE(ReadReport(c.fd, v));
  KillAndReap(c);
  close(c.fd);

  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_EQ(Prefs::GetInt("kept"), 1);
  EXPECT_EQ(Prefs::GetString("name"), "flushed");
  EXPECT_FALSE(Prefs::HasKey("lost"));
}

// The store is killed at arbitrary points while it flushes one generation after another to
// many keys. Every flush is one transaction, so afterwards all keys hold one generation: the
// last one reported done, or the one whose commit the kill just missed reporting.
TEST_F(PrefsTest, KilledWhileFlushingKeepsOneWholeGeneration) {
  constexpr int kKeys = 200;
  RandomStream rng(20240611);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int target = rng.Range(3, 40);
    const int delayUs = rng.Range(0, 4000);
    Child c = Spawn([&](int fd) {
      if (!Prefs::Open(dir.path())) _exit(3);
      for (int32_t gen = 1; gen < 10000000; ++gen) {
        for (int k = 0; k < kKeys; ++k) Prefs::SetInt("key" + std::to_string(k), gen);
        Prefs::SetString("generation", std::to_string(gen));
        if (!Prefs::Flush()) _exit(4);
        // Reported only once Flush has returned, so each number the parent reads stands for a
        // finished commit.
        Report(fd, gen);
      }
    });
    ASSERT_GT(c.pid, 0);
    int32_t last = 0, v = 0;
    while (last < target && ReadReport(c.fd, v)) last = v;
    ASSERT_GE(last, target) << "the child stopped reporting";
    // The child keeps flushing during this pause, so the kill lands at a different point of its
    // work in each round.
    usleep(static_cast<useconds_t>(delayUs));
    KillAndReap(c);
    while (ReadReport(c.fd, v)) last = v;  // reports sent before it died
    close(c.fd);

    // Checked by a plain connection first, before the store could set anything aside.
    EXPECT_EQ(RawQuery(db(), "PRAGMA integrity_check"), "ok");
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(dir.path()));
    EXPECT_FALSE(log.Contains("unusable")) << log.text();
    const int g = Prefs::GetInt("key0", -1);
    // If 12 was the last report, a kill before the next commit leaves 12, and a kill between that
    // commit and its report leaves 13. Any other number means a lost or torn flush.
    EXPECT_TRUE(g == last || g == last + 1) << "found generation " << g << ", last reported " << last;
    int mixed = 0;
    // Each comparison adds 0 or 1, so this counts the keys that differ. A missing key reads -1 and
    // counts too.
    for (int k = 0; k < kKeys; ++k) mixed += Prefs::GetInt("key" + std::to_string(k), -1) != g;
    EXPECT_EQ(mixed, 0) << "keys from another generation than " << g;
    EXPECT_EQ(Prefs::GetString("generation"), std::to_string(g));
    // The next round forks again and must not hand an open connection to its child.
    Prefs::Close();
  }
}
