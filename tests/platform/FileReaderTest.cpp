/*
 * Drives the asynchronous file reader through its public interface: a URL goes into Read, a shared
 * request comes back, and once that is done its bytes, text, error and progress are checked. Plain
 * files and zip archives are made in a temporary folder per test, and some archives are then
 * patched byte by byte to look damaged. A failure is told by a non-empty error text, since an
 * empty file is a valid result. Several tests block on one request at a time, while the last two
 * hold many at once, one polling them and the other ending them with Shutdown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileReader.h"
#include "platform/Random.h"
#include "support/TempDir.h"

using namespace fr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// Bytes that deflate poorly, so entries are large on disk too.
std::string Noise(size_t n, uint64_t seed) {
  RandomStream rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng.Range(0, 256));
  return s;
}

// Writes a zip with the given entries (name -> content); stored uncompressed when asked.
void MakeZip(const std::string& path, const std::map<std::string, std::string>& entries, bool store = false) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // ASSERT macros return from the function they stand in, which must be void; a failure here ends
  // MakeZip, not the test that called it.
  ASSERT_NE(za, nullptr) << "zip_open " << err;
  for (const auto& [name, content] : entries) {
    // The last argument 0 means libzip neither frees nor copies the buffer. The strings in the map
    // must therefore stay alive and unchanged until zip_close has read them.
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    ASSERT_NE(src, nullptr);
    const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(idx, 0) << zip_strerror(za);
    // Storing keeps the content verbatim in the archive, which lets a test find its bytes in the
    // raw file and change them.
    if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
  }
  // libzip does the real work here: the sources are read, compressed and written out only on
  // close, so errors in them surface at this point.
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

std::shared_ptr<FileRequest> ReadAndWait(const std::string& url) {
  auto req = FileReader::Read(url);
  req->Wait();
  return req;
}

std::string Jar(const std::string& archive, const std::string& entry) {
  return "jar:file://" + archive + "!/" + entry;
}

}  // namespace

TEST(FileReader, ReadsPlainFiles) {
  test::TempDir dir;
  // The explicit length 10 keeps the NUL and what follows it; without it the string would end
  // after "binary". The CR LF pair would reveal any newline translation.
  const std::string content = std::string("binary\0\xff\r\n", 10) + Noise(700 * 1024, 1);
  const std::string path = dir.Write("Config/ConfigCar.msconfig", content);
  const std::string empty = dir.Write("empty.bin", "");

  auto ok = ReadAndWait("file://" + path);
  EXPECT_TRUE(ok->isDone());
  EXPECT_EQ(ok->error(), "");
  EXPECT_EQ(ok->text(), content);
  ASSERT_EQ(ok->bytes().size(), content.size());
  // Index 7 comes after six letters and the NUL. The comparison holds only for unsigned bytes, as
  // a signed 0xff would read as -1.
  EXPECT_EQ(ok->bytes()[7], 0xff);
  EXPECT_EQ(ok->progress(), 1.0f);

  // An empty file is a success with no bytes, so callers must look at error() to tell it from a
  // failure.
  auto none = ReadAndWait("file://" + empty);
  EXPECT_EQ(none->error(), "");
  EXPECT_TRUE(none->bytes().empty());

  auto missing = ReadAndWait("file://" + dir.Join("Config/Nope.msconfig"));
  EXPECT_EQ(missing->error(), "file not found");
  EXPECT_TRUE(missing->bytes().empty());
  // Here a parent in the path is a regular file, which POSIX reports differently from a missing
  // name; both must end in the same message.
  EXPECT_EQ(ReadAndWait("file://" + path + "/below-a-file")->error(), "file not found");

  auto folder = ReadAndWait("file://" + dir.Join("Config"));
  EXPECT_NE(folder->error(), "");
  EXPECT_TRUE(folder->bytes().empty());
}

TEST(FileReader, RefusesWhatIsNotOneOfItsTwoUrlForms) {
  const std::string urls[] = {
      "",
      "/no/scheme/at/all",
      "http://example.invalid/Config/ConfigCar.msconfig",
      "file://relative/path",
      "file://",
      "jar:file:///app.apk",             // no "!/"
      "jar:file:///app.apk!/",           // no entry
      "jar:file://relative.apk!/assets/a",
      "jar:http://host/app.apk!/assets/a",
      std::string("file:///tmp/a\0b", 15),
  };
  for (const std::string& url : urls) {
    auto req = ReadAndWait(url);
    EXPECT_EQ(req->error(), "unsupported URL: " + url);
    EXPECT_TRUE(req->bytes().empty());
  }
}

TEST(FileReader, ReadsEntriesOfAZip) {
  test::TempDir dir;
  const std::string apk = dir.Join("base.apk");
  const std::map<std::string, std::string> entries = {
      {"assets/Config/ConfigCar.msconfig", Noise(600 * 1024, 2)},
      {"assets/Config/ConfigStage.msconfig", std::string(300 * 1024, 'z')},  // deflates well
      {"top.txt", "at the root"},
      {"assets/a/b/c/d/deep.txt", "nested"},
      {"assets/empty.bin", ""},
  };
  MakeZip(apk, entries);

  for (const auto& [name, content] : entries) {
    auto req = ReadAndWait(Jar(apk, name));
    EXPECT_EQ(req->error(), "") << name;
    // Comparing inside EXPECT_TRUE means a mismatch prints the entry's name rather than hundreds
    // of kilobytes of binary.
    EXPECT_TRUE(req->text() == content) << name;
  }

  EXPECT_EQ(ReadAndWait(Jar(apk, "assets/Config/Missing.msconfig"))->error(),
            "no entry assets/Config/Missing.msconfig in " + apk);
  // Folders and name prefixes are not entries; names are matched exactly.
  EXPECT_EQ(ReadAndWait(Jar(apk, "assets/Config"))->error(), "no entry assets/Config in " + apk);
  // MakeZip adds files only, so the archive has no record for the folder itself and the trailing
  // slash finds nothing.
  EXPECT_EQ(ReadAndWait(Jar(apk, "assets/Config/"))->error(), "no entry assets/Config/ in " + apk);
  EXPECT_EQ(ReadAndWait(Jar(apk, "TOP.TXT"))->error(), "no entry TOP.TXT in " + apk);

  auto noArchive = ReadAndWait(Jar(dir.Join("missing.apk"), "top.txt"));
  EXPECT_THAT(noArchive->error(), StartsWith("cannot open archive " + dir.Join("missing.apk")));
  const std::string notZip = dir.Write("fake.apk", "PK? no, just text pretending to be an archive");
  auto bad = ReadAndWait(Jar(notZip, "top.txt"));
  EXPECT_THAT(bad->error(), StartsWith("cannot open archive " + notZip));
  EXPECT_TRUE(bad->bytes().empty());
}

TEST(FileReader, DamagedEntryIsAnErrorNotWrongBytes) {
  test::TempDir dir;
  const std::string apk = dir.Join("base.apk");
  const std::string content = "0123456789abcdefghijklmnopqrstuvwxyz" + Noise(1000, 3);
  MakeZip(apk, {{"assets/data.bin", content}}, /*store=*/true);
  std::string raw = test::TempDir::ReadAll(apk);
  const size_t at = raw.find("0123456789abcdef");
  ASSERT_NE(at, std::string::npos);
  // The character '5' (0x35) becomes 0x15. No length changes, so the stored data still reads in
  // full and only the CRC-32 gives the damage away.
  raw[at + 5] ^= 0x20;  // the checksum no longer matches
  dir.Write("base.apk", raw);

  auto req = ReadAndWait(Jar(apk, "assets/data.bin"));
  EXPECT_THAT(req->error(), StartsWith("cannot read entry assets/data.bin in " + apk));
  EXPECT_TRUE(req->bytes().empty());
}

TEST(FileReader, RefusesAbsurdSizesWithoutReading) {
  test::TempDir dir;
  // A sparse file just over the limit: nothing is allocated for it on disk or in memory.
  const std::string huge = dir.Write("huge.bin", "");
  // One byte over is the smallest size that must be refused.
  fs::resize_file(huge, FileReader::kMaxBytes + 1);
  auto plain = ReadAndWait("file://" + huge);
  EXPECT_THAT(plain->error(), StartsWith("file too large"));

  // A zip whose directory claims a 3 GiB entry (a damaged or hostile APK).
  const std::string apk = dir.Join("base.apk");
  MakeZip(apk, {{"assets/big.bin", "tiny"}}, /*store=*/true);
  std::string raw = test::TempDir::ReadAll(apk);
  // This signature starts a central directory record, where the uncompressed size is a
  // little-endian 32-bit field at offset 24. With a single entry, the first match is the right
  // record.
  const size_t central = raw.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  const uint32_t claimed = 3u << 30;
  // 3u << 30 is 0xC0000000, so the bytes written are 00 00 00 C0. The content stays four bytes
  // long; only the claimed size is huge.
  for (int i = 0; i < 4; ++i) raw[central + 24 + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
  dir.Write("base.apk", raw);
  auto entry = ReadAndWait(Jar(apk, "assets/big.bin"));
  EXPECT_THAT(entry->error(), StartsWith("file too large"));
  EXPECT_TRUE(entry->bytes().empty());
}

TEST(FileReader, ManyRequestsInFlightEachGetTheirOwnFile) {
  test::TempDir dir;
  std::map<std::string, std::string> entries;
  std::vector<std::pair<std::string, std::string>> expected;  // url -> content, or "!" + error
  for (int i = 0; i < 24; ++i) {
    // Sizes run from 0 bytes for i = 0 to 871447 for i = 23, all different, so a result delivered
    // to the wrong request cannot match.
    const std::string content = Noise(static_cast<size_t>(i) * 37 * 1024 + static_cast<size_t>(i), 100 + i);
    const std::string name = "file" + std::to_string(i) + ".bin";
    expected.emplace_back("file://" + dir.Write(name, content), content);
    entries["assets/" + name] = content;
  }
  const std::string apk = dir.Join("base.apk");
  MakeZip(apk, entries);
  // Every third file is also read from the archive, so 24 plain reads, 8 archive reads and 2
  // failures make 34 requests of mixed kinds.
  for (int i = 0; i < 24; i += 3) {
    const std::string name = "assets/file" + std::to_string(i) + ".bin";
    expected.emplace_back(Jar(apk, name), entries[name]);
  }
  expected.emplace_back("file://" + dir.Join("absent.bin"), "!file not found");
  expected.emplace_back("ftp://nowhere", "!unsupported URL: ftp://nowhere");

  std::vector<std::shared_ptr<FileRequest>> reqs;
  for (const auto& [url, want] : expected) reqs.push_back(FileReader::Read(url));

  // Poll as the game does, once a "frame", never blocking.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  size_t done = 0;
  while (done < reqs.size() && std::chrono::steady_clock::now() < deadline) {
    // Each pass counts afresh; adding to the old count would count finished requests again. The
    // deadline turns a hang into a failed assertion below.
    done = 0;
    for (const auto& r : reqs) done += r->isDone();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(done, reqs.size());
  for (size_t i = 0; i < reqs.size(); ++i) {
    const auto& [url, want] = expected[i];
    EXPECT_EQ(reqs[i]->url(), url);
    // The empty check comes first because file0 expects empty content, which has no first
    // character to test.
    if (!want.empty() && want[0] == '!') {
      EXPECT_EQ(reqs[i]->error(), want.substr(1)) << url;
    } else {
      EXPECT_EQ(reqs[i]->error(), "") << url;
      EXPECT_TRUE(reqs[i]->text() == want) << url;
    }
    // Progress must reach exactly 1 for failed requests too, so a progress display can finish
    // either way.
    EXPECT_EQ(reqs[i]->progress(), 1.0f) << url;
  }
}

TEST(FileReader, ShutdownEndsEveryRequestAndReadingGoesOnAfter) {
  test::TempDir dir;
  const std::string content = Noise(2 * 1024 * 1024, 9);
  const std::string path = dir.Write("big.bin", content);
  std::vector<std::shared_ptr<FileRequest>> reqs;
  for (int i = 0; i < 20; ++i) reqs.push_back(FileReader::Read("file://" + path));
  // Shutdown comes right after the reads are queued, so how many have finished is a matter of
  // timing. Both outcomes are accepted, but a request without an error must hold the whole file.
  FileReader::Shutdown();
  for (const auto& r : reqs) {
    // There is no Wait before this check: every request must already be done when Shutdown
    // returns.
    ASSERT_TRUE(r->isDone());  // nobody polling is left waiting for ever
    if (r->error().empty()) {
      EXPECT_TRUE(r->text() == content);
    } else {
      EXPECT_EQ(r->error(), "the file reader was shut down");
    }
  }
  // No restart call is needed; the next Read has to bring the reader back by itself.
  auto again = ReadAndWait("file://" + path);
  EXPECT_EQ(again->error(), "");
  EXPECT_TRUE(again->text() == content);
}
