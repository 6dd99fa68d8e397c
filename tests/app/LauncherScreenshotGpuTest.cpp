// Needs an OpenGL context (offscreen is enough); skips without one.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "support/Launch.h"
#include "support/TempDir.h"

using fr::test::Launch;
using fr::test::Outcome;

TEST(Launcher, ScreenshotShowsSkyAboveAndTheStreetBelow) {
  const std::string dir = ::testing::TempDir() + "fr_shot_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/shot.png";
  // Stage 1, the taxi on its way at 9 s of game time.
  Outcome r = Launch("--screenshot " + png + " --stage 1 --at 9 --data-dir " + dir);
  if (r.code != 0 && r.out.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no GL here";
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\"event\":\"stage\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"event\":\"screenshot\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"t\":9.0"), std::string::npos) << r.out;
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

// The engine demo counts --at in game time too (it slows down halfway), and refuses a time
// after its end.
TEST(Launcher, EngineDemoScreenshotIsTakenAtGameTime) {
  fr::test::TempDir dir;
  const std::string png = dir.Join("demo.png");
  Outcome r = Launch("--engine-demo --screenshot " + png + " --at 2.5 --data-dir " + dir.path());
  if (r.code != 0 && r.out.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no GL here";
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("(game time 2.50 s)"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(png));
  Outcome late = Launch("--engine-demo --screenshot " + dir.Join("late.png") + " --at 3 --data-dir " + dir.path());
  EXPECT_EQ(late.code, 2) << late.out;
  EXPECT_NE(late.out.find("ends at 2.71 s of game time, before the screenshot"), std::string::npos) << late.out;
  EXPECT_FALSE(std::filesystem::exists(dir.Join("late.png")));
}

// The whole game's screenshot comes at the real time --at-rt names (the menus at 1 s on the
// loading screen's heels), not at the game-time default.
TEST(Launcher, WholeGameScreenshotIsTakenAtTheRealTimeAsked) {
  fr::test::TempDir dir;
  const std::string png = dir.Join("menu.png");
  Outcome r = Launch("--headless --screenshot " + png + " --at-rt 1.2 --data-dir " + dir.path());
  if (r.code != 0 && r.out.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no GL here";
  ASSERT_EQ(r.code, 0) << r.out;
  bool at = false;
  for (const auto& e : fr::test::EventLines(r.out)) {
    if (e.value("event", "") == "screenshot") at = std::abs(e.value("t", 0.0) - 1.2) < 0.03;
  }
  EXPECT_TRUE(at) << r.out;
  EXPECT_TRUE(std::filesystem::exists(png));
}
