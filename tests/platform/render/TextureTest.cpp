#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "support/TempDir.h"

namespace fr {
namespace {

// A 3 x 2 PNG, top row red green blue, bottom row white black grey (alpha 200).
std::string WritePng(const test::TempDir& dir, const std::string& name) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
  const uint8_t px[2][3][4] = {{{255, 0, 0, 200}, {0, 255, 0, 200}, {0, 0, 255, 200}},
                               {{255, 255, 255, 200}, {0, 0, 0, 200}, {128, 128, 128, 200}}};
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, px[y], 12);
  const std::string path = dir.Join(name);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

// Without a GL context nothing draws: a texture is its size until someone reads its pixels,
// and then it is exactly what a full decode gives (rows bottom to top).
TEST(Texture, WithoutAGpuPixelsAreDecodedOnlyWhenAskedAndMatchTheFile) {
  ASSERT_FALSE(Renderer::hasGpu());
  test::TempDir dir;
  const std::string file = WritePng(dir, "t.png");
  auto t = Texture::LoadFile(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  const auto& px = t->pixels();
  ASSERT_EQ(px.size(), 3u * 2u * 4u);
  const uint8_t bottomLeft[4] = {255, 255, 255, 200}, topRight[4] = {0, 0, 255, 200};
  EXPECT_EQ(std::memcmp(&px[0], bottomLeft, 4), 0);
  EXPECT_EQ(std::memcmp(&px[(1 * 3 + 2) * 4], topRight, 4), 0);

  // A file that breaks after its header: logged on first use, a plain image of its size.
  std::string bytes = test::TempDir::ReadAll(file);
  dir.Write("broken.png", bytes.substr(0, 40));
  Log::SetStderr(false);
  auto b = Texture::LoadFile(dir.Join("broken.png"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width(), 3);
  EXPECT_EQ(b->pixels().size(), 3u * 2u * 4u);
  Log::SetStderr(true);
}

// Once the GPU holds a texture, an unedited file image drops its CPU copy and reads the file
// again when asked; an edited one (a pixel set, a write through pixels(), a replaced image)
// must keep its pixels, which exist nowhere else.
TEST(Texture, ReleasedPixelsComeBackFromTheFileButEditedOnesStay) {
  test::TempDir dir;
  const std::string file = WritePng(dir, "t.png");
  auto t = Texture::LoadFile(file);
  ASSERT_TRUE(t);
  const std::vector<uint8_t> original = std::as_const(*t).pixels();
  ASSERT_EQ(original.size(), 3u * 2u * 4u);
  t->ReleasePixels();
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(std::as_const(*t).pixels(), original);
  EXPECT_TRUE(t->holdsPixels());

  struct Edit {
    const char* name;
    void (*apply)(Texture&);
  };
  const Edit edits[] = {
      {"SetPixel", [](Texture& x) { x.SetPixel(0, 0, 1, 2, 3, 4); }},
      {"pixels()", [](Texture& x) { x.pixels()[0] = 1; }},
      {"Replace", [](Texture& x) { x.Replace(3, 2, std::vector<uint8_t>(24, 1)); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    auto x = Texture::LoadFile(file);
    ASSERT_TRUE(x);
    x->ReleasePixels();  // released before the edit: the edit reads the file back first
    e.apply(*x);
    const std::vector<uint8_t> edited = std::as_const(*x).pixels();
    EXPECT_NE(edited, original);
    x->ReleasePixels();
    EXPECT_TRUE(x->holdsPixels());
    EXPECT_EQ(std::as_const(*x).pixels(), edited);
  }
  // A texture made in memory has no file to come back from.
  Texture made(2, 2);
  made.ReleasePixels();
  EXPECT_TRUE(made.holdsPixels());
}

TEST(Texture, PreloadFillsTheCacheForLoadWhileHeld) {
  test::TempDir dir;
  WritePng(dir, "a.png");
  WritePng(dir, "b.png");
  Resources::SetRoots({dir.path()});
  Texture::ClearCache();
  Log::SetStderr(false);
  const auto held = Texture::Preload({"a.png", "b.png", "missing.png"});
  Log::SetStderr(true);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(Texture::Load("a.png"), held[0]);
  EXPECT_EQ(Texture::Load("b.png"), held[1]);
  Texture::ClearCache();
  Resources::SetRoots({});
}

}  // namespace
}  // namespace fr
