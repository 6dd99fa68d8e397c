// The debug log's file stays bounded: it is rotated into a fixed number of old files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "support/TempDir.h"

using namespace fr;
namespace fs = std::filesystem;

namespace {

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderr(false); }
  void TearDown() override {
    Log::CloseFile();
    Log::SetFileLimit(2LL << 20, 2);
    Log::SetStderr(true);
  }
  std::string Path(const std::string& name = "game.log") const { return dir_.path() + "/" + name; }
  static std::string Read(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test::TempDir dir_;
};

TEST_F(LogFileTest, AFullFileIsRotatedAndOnlyTheNewestOldFilesAreKept) {
  Log::SetFileLimit(1000, 2);
  ASSERT_TRUE(Log::OpenFile(Path()));
  const std::string line(99, 'x');  // 100 bytes with its newline
  for (int i = 0; i < 45; ++i) Log::Info(line + std::to_string(i % 10));
  Log::Info("last line");
  // 45 lines of ~101 bytes: four files' worth, so two were dropped.
  EXPECT_TRUE(fs::exists(Path("game.log.1")));
  EXPECT_TRUE(fs::exists(Path("game.log.2")));
  EXPECT_FALSE(fs::exists(Path("game.log.3")));
  for (const char* f : {"game.log", "game.log.1", "game.log.2"}) EXPECT_LE(fs::file_size(Path(f)), 1100u) << f;
  EXPECT_NE(Read(Path()).find("last line"), std::string::npos);
  EXPECT_EQ(Read(Path("game.log.1")).find("last line"), std::string::npos);
}

TEST_F(LogFileTest, AFileAlreadyFullWhenOpenedIsSetAsideFirst) {
  std::ofstream(Path()) << std::string(5000, 'o') << "\n";
  Log::SetFileLimit(1000, 1);
  ASSERT_TRUE(Log::OpenFile(Path()));
  Log::Info("fresh");
  EXPECT_EQ(Read(Path()), "fresh\n");
  EXPECT_EQ(fs::file_size(Path("game.log.1")), 5001u);
  // Below the limit, opening appends to what is there.
  Log::CloseFile();
  ASSERT_TRUE(Log::OpenFile(Path()));
  Log::Info("again");
  EXPECT_EQ(Read(Path()), "fresh\nagain\n");
}

}  // namespace
