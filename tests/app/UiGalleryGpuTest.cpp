// Needs an OpenGL context (offscreen is enough); skips without one.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "support/Launch.h"

using fr::test::Launch;
using fr::test::Outcome;

TEST(Launcher, UiGalleryWritesEveryPageInColour) {
  const std::string dir = ::testing::TempDir() + "fr_gallery_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  Outcome r = Launch("--ui-gallery " + dir + "/pages --data-dir " + dir);
  // Only a failed launch that also names the missing context is skipped; a failure for another
  // reason goes on to the exit code check and prints the output.
  if (r.code != 0 && r.out.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no GL here";
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("missing sprite"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("missing font"), std::string::npos) << r.out;
  for (const char* page : {"buttons", "images", "texts", "controls", "list", "groups", "skin"}) {
    SCOPED_TRACE(page);
    SDL_Surface* raw = IMG_Load((dir + "/pages/" + page + ".png").c_str());
    ASSERT_NE(raw, nullptr);
    // RGBA32 fixes the bytes of a pixel as R, G, B, A whatever format the PNG was loaded in; the
    // sampling below depends on that order and on four bytes a pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; y += 12) {
      for (int x = 0; x < s->w; x += 12) {
        // Rows lie pitch bytes apart, which can be more than w * 4 when the surface pads them.
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // Alpha is left out, so (255, 128, 0) counts as 0xFF8000 whatever its opacity.
        colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      }
    }
    EXPECT_GT(colours.size(), 60u);  // a drawn screen, not a flat fill
    SDL_FreeSurface(s);
  }
  std::filesystem::remove_all(dir);
}
