// Runs the real game executable the way a player or a script would.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <string>
#include <sys/wait.h>

namespace {
struct Outcome {
  int code;
  std::string out;
};

Outcome Launch(const std::string& args) {
  const std::string cmd = std::string(FR_BINARY_DIR) + "/src/app/farerush " + args + " 2>&1";
  Outcome r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
}  // namespace

TEST(Launcher, BadCommandLinesGetTheUsageAndExitCode2) {
  for (const char* bad : {"--bogus", "--frames", "--frames -3", "--seed abc", "--at soon"}) {
    Outcome r = Launch(bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.out.find("usage: farerush"), std::string::npos) << bad;
  }
  Outcome help = Launch("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
}

TEST(Launcher, HeadlessDemoReportsTheRunInOrder) {
  const std::string dir = ::testing::TempDir() + "fr_launcher_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  const std::string common = " --data-dir " + dir;
  Outcome r = Launch("--headless --seed 7" + common);
  ASSERT_EQ(r.code, 0) << r.out;
  const auto at = [&](const char* s) { return r.out.find(s); };
  ASSERT_NE(at("Taxi: Awake"), std::string::npos) << r.out;
  EXPECT_LT(at("Taxi: Awake"), at("Taxi: Start"));
  EXPECT_LT(at("Taxi: Start"), at("Taxi: first Update"));
  // The delayed call is due 2 s of game time after Start (at 0.02 s), with half speed from
  // 1.02 s: it fires in the first frame at or past game time 2.02 s, 3.02 s of real time.
  EXPECT_NE(at("game  2.03s  real  3.02s]  director: Announce fired"), std::string::npos) << r.out;
  EXPECT_NE(at("routine: go!"), std::string::npos);
  EXPECT_LT(at("tween: the taxi sets off"), at("tween: the taxi arrived at z = 20"));
  EXPECT_LT(at("destroying Coin"), at("Coin: OnDestroy"));
  EXPECT_NE(at("this is run 1, last roll"), std::string::npos) << r.out;
  // The same seed replays the same run; the settings store remembers the runs.
  Outcome again = Launch("--headless --seed 7" + common);
  EXPECT_NE(again.out.find("this is run 2, last roll"), std::string::npos) << again.out;
  EXPECT_EQ(Launch("--headless --frames 10 --seed 7" + common).code, 0);
  // The log file lives in the data folder.
  EXPECT_TRUE(std::filesystem::exists(dir + "/farerush.log"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));
  std::filesystem::remove_all(dir);
}

TEST(Launcher, ScreenshotShowsSkyAboveAndTheStreetBelow) {
  const std::string dir = ::testing::TempDir() + "fr_shot_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/shot.png";
  Outcome r = Launch("--screenshot " + png + " --at 1.5 --data-dir " + dir);
  if (r.code != 0 && r.out.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no GL here";
  ASSERT_EQ(r.code, 0) << r.out;
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  auto px = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto sky = px(s->w / 2, 8);
  const auto street = px(s->w / 2, s->h - 8);
  EXPECT_GT(sky[2], sky[0] + 40) << "the top should be blue sky";
  EXPECT_LT(street[0] + street[1] + street[2], 3 * 120) << "the bottom should be the dark road";
  // Not blank: many distinct colours.
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; y += 16) {
    for (int x = 0; x < s->w; x += 16) {
      const auto c = px(x, y);
      colours.insert(static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]));
    }
  }
  EXPECT_GT(colours.size(), 30u);
  SDL_FreeSurface(s);
  std::filesystem::remove_all(dir);
}
