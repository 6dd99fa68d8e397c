// What the settings store does when its file is in trouble at launch. Only a file that is
// itself bad may be set aside; every other error must leave a saved profile exactly as it is.
//
// Tests run as root, where file permissions do not bite, so full disks, I/O errors and
// read-only files and folders come from a thin SQLite VFS over the real one that fails the
// chosen calls. It is installed as the default VFS for this program; with no fault set it only
// passes calls through.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/TempDir.h"

using namespace fr;
namespace fs = std::filesystem;

namespace {

struct Faults {
  int writeRc = SQLITE_OK;      // every write, truncate and shared-memory growth fails with this
  bool readOnlyFile = false;    // the store's file opens read-only
  bool readOnlyFolder = false;  // nothing new can be made in the folder, nothing removed
};
Faults g_faults;

sqlite3_vfs* g_real = nullptr;

struct ShimFile {
  sqlite3_file base;  // must come first: SQLite sees this
  sqlite3_file* real;
  char name[512];
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (g_faults.writeRc != SQLITE_OK) return g_faults.writeRc;
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (g_faults.writeRc != SQLITE_OK) return g_faults.writeRc;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceChars(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  // The shared-memory file is made (and grown) by writing to it, in a folder that must take it.
  if (extend && g_faults.writeRc != SQLITE_OK) return SQLITE_IOERR_SHMSIZE;
  if (g_faults.readOnlyFolder && !fs::exists(std::string(reinterpret_cast<ShimFile*>(f)->name) + "-shm")) {
    return SQLITE_CANTOPEN;
  }
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), off, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

const sqlite3_io_methods kMethods = {3,        Close,     Read,         Write,       Truncate,       Sync,
                                     FileSize, Lock,      Unlock,       CheckReserved, FileControl,  SectorSize,
                                     DeviceChars, ShmMap, ShmLock,      ShmBarrier,  ShmUnmap,       Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  shim->base.pMethods = nullptr;
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->name[0] = '\0';
  if (name) std::snprintf(shim->name, sizeof shim->name, "%s", name);
  if (g_faults.readOnlyFolder && (flags & SQLITE_OPEN_CREATE) && name && !fs::exists(name)) return SQLITE_CANTOPEN;
  if (g_faults.readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
  if (rc == SQLITE_OK && shim->real->pMethods) shim->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (g_faults.readOnlyFolder) return SQLITE_IOERR_DELETE;
  return g_real->xDelete(g_real, name, syncDir);
}

// Installed before any test runs: every connection of this program goes through it.
sqlite3_vfs g_shim;
const bool g_installed = [] {
  g_real = sqlite3_vfs_find(nullptr);
  g_shim = *g_real;
  g_shim.zName = "fault-shim";
  g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
  g_shim.xOpen = Open;
  g_shim.xDelete = Delete;
  g_shim.pNext = nullptr;
  return sqlite3_vfs_register(&g_shim, 1) == SQLITE_OK;
}();

std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos) found.push_back(name);
  }
  return found;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// What is at `path`: a file's bytes, or a folder's names and files.
std::string Snapshot(const std::string& path) {
  if (!fs::is_directory(path)) return test::TempDir::ReadAll(path);
  std::string out = "folder:";
  for (const auto& e : fs::directory_iterator(path)) out += e.path().filename().string() + "=" + Snapshot(e.path());
  return out;
}

enum class Outcome { Kept, SetAside, MemoryOnly };

class PrefsStoreErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_installed);
    Prefs::Close();
    g_faults = {};
  }
  void TearDown() override {
    g_faults = {};
    Prefs::SetWrittenHook(nullptr);
    Prefs::SetDurable(true);
    Prefs::Close();
  }
};

}  // namespace

// Every case starts from a store holding a saved profile, closed cleanly by the last session.
// "Kept" cases play from memory and leave the file byte for byte as it was; when the profile
// could be read they start from it, and the first flush after the trouble clears writes the
// session's changes over it. "Set aside" cases keep the bad file under another name and start
// afresh.
TEST_F(PrefsStoreErrorTest, OnlyABadFileIsSetAsideAndEveryOtherErrorKeepsTheProfile) {
  struct Case {
    const char* name;
    Outcome outcome;
    bool profileRead;  // the session starts from the saved profile
    std::function<void(const std::string& dir)> harm;
    std::function<void(const std::string& dir)> mend;  // the trouble clears
  };
  const auto db = [](const std::string& dir) { return dir + "/settings.db"; };
  // Another program holding the store: exclusive locking, taken by its first read.
  sqlite3* locker = nullptr;
  const Case cases[] = {
      {"disk full", Outcome::Kept, true, [](const std::string&) { g_faults.writeRc = SQLITE_FULL; },
       [](const std::string&) { g_faults = {}; }},
      {"I/O error", Outcome::Kept, true, [](const std::string&) { g_faults.writeRc = SQLITE_IOERR_WRITE; },
       [](const std::string&) { g_faults = {}; }},
      {"read-only file", Outcome::Kept, true, [](const std::string&) { g_faults.readOnlyFile = true; },
       [](const std::string&) { g_faults = {}; }},
      {"read-only folder", Outcome::Kept, true, [](const std::string&) { g_faults.readOnlyFolder = true; },
       [](const std::string&) { g_faults = {}; }},
      {"a folder in place of the file", Outcome::MemoryOnly, false,
       [&](const std::string& dir) {
         fs::rename(db(dir), dir + "/elsewhere.db");
         fs::create_directory(db(dir));
         WriteFile(db(dir) + "/inside", "someone's file");
       },
       [&](const std::string& dir) {
         fs::remove_all(db(dir));
         fs::rename(dir + "/elsewhere.db", db(dir));
       }},
      {"locked by another program", Outcome::Kept, true,
       [&](const std::string& dir) {
         ASSERT_EQ(sqlite3_open(db(dir).c_str(), &locker), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(locker, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
       },
       [&](const std::string&) {
         sqlite3_close(locker);
         locker = nullptr;
       }},
      {"truncated file", Outcome::SetAside, false,
       [&](const std::string& dir) { fs::resize_file(db(dir), fs::file_size(db(dir)) / 2); }, nullptr},
      {"random bytes", Outcome::SetAside, false,
       [&](const std::string& dir) {
         std::string noise(8192, '\0');
         uint32_t x = 2463534242u;
         for (char& c : noise) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           c = static_cast<char>(x);
         }
         WriteFile(db(dir), noise);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    ASSERT_TRUE(Prefs::Open(d.path()));
    for (int i = 0; i < 200; ++i) Prefs::SetString("pad" + std::to_string(i), std::string(100, 'p'));
    Prefs::SetInt("coins", 1234);
    Prefs::SetString("name", "saved");
    Prefs::Close();
    c.harm(d.path());
    const std::string before = Snapshot(db(d.path()));

    LogCapture log;
    const bool writable = Prefs::Open(d.path());
    EXPECT_EQ(writable, c.outcome == Outcome::SetAside);
    EXPECT_EQ(Prefs::GetInt("coins", -1), c.profileRead ? 1234 : -1);
    EXPECT_EQ(Prefs::GetString("name", "none"), c.profileRead ? "saved" : "none");
    EXPECT_EQ(AsideFiles(d.path()).size(), c.outcome == Outcome::SetAside ? 1u : 0u) << log.text();
    EXPECT_TRUE(log.Contains(db(d.path()))) << log.text();
    if (c.outcome == Outcome::SetAside) {
      EXPECT_TRUE(log.Contains("unusable")) << log.text();
      Prefs::SetInt("coins", 7);
      EXPECT_TRUE(Prefs::Flush());
      EXPECT_FALSE(Prefs::WritesFailing());
      Prefs::Close();
      continue;
    }
    EXPECT_FALSE(log.Contains("unusable")) << log.text();
    EXPECT_TRUE(Prefs::WritesFailing());

    // The session goes on in memory; its save points cannot reach the file and say so once.
    Prefs::SetInt("coins", 99);
    EXPECT_EQ(Prefs::GetInt("coins"), 99);
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_EQ(log.Count("cannot write the settings store"), 1) << log.text();
    EXPECT_TRUE(Snapshot(db(d.path())) == before) << "the file was changed";

    // The trouble clears: the next save point writes when the session started from the file;
    // one that could not read it never writes over a profile it did not see.
    c.mend(d.path());
    EXPECT_EQ(Prefs::Flush(), c.profileRead);
    EXPECT_EQ(Prefs::WritesFailing(), !c.profileRead);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(d.path()));
    EXPECT_EQ(Prefs::GetInt("coins"), c.profileRead ? 99 : 1234);
    EXPECT_EQ(Prefs::GetString("name"), "saved");
    EXPECT_EQ(Prefs::GetString("pad199"), std::string(100, 'p'));
    Prefs::Close();
  }
}

// A folder that is kept only by copies made after each write (the browser's storage): while the
// copies are refused, the save points say so (the game tells the player) but the file is still
// written, so the first copy that goes through again holds every change.
TEST_F(PrefsStoreErrorTest, ARefusedCopyOfTheFolderFailsTheSavePointsUntilACopyGoesThrough) {
  test::TempDir d;
  int written = 0;
  Prefs::SetWrittenHook([&] { ++written; });
  ASSERT_TRUE(Prefs::Open(d.path()));
  Prefs::SetInt("coins", 1);
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(written, 1);
  EXPECT_TRUE(Prefs::Flush());  // nothing changed: nothing written, nothing to copy
  EXPECT_EQ(written, 1);

  LogCapture log;
  Prefs::SetDurable(false, "the storage is full");
  Prefs::SetDurable(false, "the storage is full");
  EXPECT_EQ(log.Count("cannot be kept (the storage is full)"), 1) << log.text();
  EXPECT_TRUE(Prefs::WritesFailing());
  Prefs::SetInt("coins", 2);
  EXPECT_FALSE(Prefs::Flush());
  EXPECT_EQ(written, 2);  // written all the same, and offered for copying again

  Prefs::SetDurable(true);
  EXPECT_FALSE(Prefs::WritesFailing());
  Prefs::SetInt("coins", 3);
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(written, 3);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(d.path()));
  EXPECT_EQ(Prefs::GetInt("coins"), 3);
}
