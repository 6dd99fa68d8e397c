// The committed sprite atlas (assets/Resources/Atlas, written by tools/spritegen) against what
// the game loads by name: every icon the shipped tables and the constant name lists point at is
// on a page, and every page is a texture the canvas can sample without bleeding.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/Constant.h"
#include "core/nrbf/ConfigCodec.h"
#include "support/ShippedTables.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace fr {
namespace {

const fs::path kAtlasDir = fs::path(FR_SOURCE_DIR) / "assets/Resources/Atlas";
constexpr int kPad = 2;  // extruded edge around every sprite

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  EXPECT_TRUE(in.good()) << p;
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

struct Page {
  std::string file;
  SDL_Surface* pixels = nullptr;  // RGBA32
  json sprites;
};

class SpriteAtlasE2ETest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    json index = ReadJson(kAtlasDir / "index.json");
    ASSERT_TRUE(index.is_object() && index["pages"].is_array()) << "index.json";
    for (const auto& name : index["pages"]) {
      json doc = ReadJson(kAtlasDir / name.get<std::string>());
      ASSERT_TRUE(doc.is_object()) << name;
      Page p;
      p.file = doc["texture"].get<std::string>();
      SDL_Surface* raw = IMG_Load((kAtlasDir / p.file).string().c_str());
      ASSERT_NE(raw, nullptr) << p.file << ": " << IMG_GetError();
      p.pixels = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      p.sprites = doc["sprites"];
      pages_.push_back(p);
    }
  }
  static void TearDownTestSuite() {
    for (auto& p : pages_) SDL_FreeSurface(p.pixels);
    pages_.clear();
  }

  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& p : pages_)
      for (const auto& [name, s] : p.sprites.items()) names.insert(name);
    return names;
  }

  static const uint8_t* Pixel(const Page& p, int x, int y) {
    return static_cast<const uint8_t*>(p.pixels->pixels) + static_cast<size_t>(y) * p.pixels->pitch + x * 4;
  }

  static std::vector<Page> pages_;
};

std::vector<Page> SpriteAtlasE2ETest::pages_;

TEST_F(SpriteAtlasE2ETest, EveryIconTheTablesAndNameListsLoadIsInTheAtlas) {
  ASSERT_FALSE(pages_.empty());
  const std::set<std::string> names = Names();
  std::set<std::string> wanted;
  auto text = [](const ConfigString& s) { return ConfigClass::Text(s); };

  const auto cars = fr::test::LoadShippedTable<ConfigCar>("ConfigCar");
  const auto stages = fr::test::LoadShippedTable<ConfigStage>("ConfigStage");
  const auto quests = fr::test::LoadShippedTable<ConfigQuest>("ConfigQuest");
  ASSERT_FALSE(cars.empty());
  ASSERT_FALSE(stages.empty());
  ASSERT_FALSE(quests.empty());
  for (const auto& c : cars) wanted.insert("Icons/" + text(c->icon));
  for (const auto& q : quests) wanted.insert("Icons/" + text(q->icon));
  for (const auto& s : stages) {
    std::string icon = text(s->icon);
    if (icon.size() > 4 && icon.compare(icon.size() - 4, 4, ".png") == 0) icon.resize(icon.size() - 4);
    wanted.insert("Icons/stage/" + icon);
    // Each leg's destination picture is shown on the HUD and the stage card.
    for (const ConfigString* pic : {&s->guest1_goal_pic, &s->guest2_goal_pic, &s->guest3_goal_pic})
      if (!ConfigClass::IsNullOrEmpty(*pic)) wanted.insert("Icons/stage/" + text(*pic));
  }
  for (const auto& n : Constant::stageDifficultIcon) wanted.insert("Icons/" + n);
  for (const auto& n : Constant::stageRankIcon) wanted.insert("Icons/stage/" + n);
  for (const char* n : {"Icons/reward_coin", "Icons/reward_fuel", "Icons/reward_coin02", "Icons/reward_fuel02"})
    wanted.insert(n);

  for (const auto& w : wanted) EXPECT_TRUE(names.count(w)) << "the atlas has no sprite " << w;
}

TEST_F(SpriteAtlasE2ETest, PagesAreSafeTexturesAndEverySpriteIsDrawnInsideItsRect) {
  std::set<std::string> seen;
  for (const auto& p : pages_) {
    const int w = p.pixels->w, h = p.pixels->h;
    // At most the size every GL ES 3.0 device takes; a power of two wide, as tall as its
    // sprites need in steps of 64 rows.
    EXPECT_TRUE(w <= 2048 && h <= 2048 && (w & (w - 1)) == 0 && h % 64 == 0) << p.file << " is " << w << "x" << h;
    std::vector<std::array<int, 4>> rects;
    for (const auto& [name, s] : p.sprites.items()) {
      EXPECT_TRUE(seen.insert(name).second) << name << " is on two pages";
      ASSERT_TRUE(s["rect"].is_array() && s["rect"].size() == 4 && s["border"].size() == 4) << name;
      const int x = s["rect"][0], y = s["rect"][1], rw = s["rect"][2], rh = s["rect"][3];
      const int l = s["border"][0], b = s["border"][1], r = s["border"][2], t = s["border"][3];
      ASSERT_TRUE(rw > 0 && rh > 0 && x - kPad >= 0 && y - kPad >= 0 && x + rw + kPad <= w && y + rh + kPad <= h)
          << name << " lies outside " << p.file;
      EXPECT_TRUE(l >= 0 && b >= 0 && r >= 0 && t >= 0 && l + r <= rw && b + t <= rh) << name << ": border too wide";
      for (const auto& o : rects) {
        const bool apart = x + rw + kPad <= o[0] - kPad || o[0] + o[2] + kPad <= x - kPad ||
                           y + rh + kPad <= o[1] - kPad || o[1] + o[3] + kPad <= y - kPad;
        EXPECT_TRUE(apart) << name << " overlaps another sprite (or its padding) on " << p.file;
      }
      rects.push_back({x, y, rw, rh});

      // Something is drawn, and the padding repeats the edge so filtering never reaches a
      // neighbour: the pixel just outside each corner equals the corner.
      bool drawn = false;
      for (int yy = y; yy < y + rh && !drawn; ++yy)
        for (int xx = x; xx < x + rw && !drawn; ++xx) drawn = Pixel(p, xx, yy)[3] != 0;
      EXPECT_TRUE(drawn) << name << " is empty";
      const int cx[2] = {x, x + rw - 1}, cy[2] = {y, y + rh - 1}, out[2] = {-kPad, kPad};
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          const uint8_t* in = Pixel(p, cx[i], cy[j]);
          const uint8_t* ext = Pixel(p, cx[i] + out[i], cy[j] + out[j]);
          EXPECT_TRUE(std::equal(in, in + 4, ext)) << name << ": corner " << i << j << " is not extruded";
        }
    }
  }
}

// Small screens draw the half-scale set. It must lay out exactly as the full one (the same
// sprites, rects, borders and groups, in full-scale pixels) and be the full pages' pictures
// filtered down: each texel the mean of its 2 x 2 block, premultiplied (no dark fringes).
TEST_F(SpriteAtlasE2ETest, HalfScaleSetIsTheFullPagesFilteredDownWithTheSameSprites) {
  json index = ReadJson(kAtlasDir / "index@half.json");
  ASSERT_TRUE(index.is_object() && index["pages"].is_array()) << "index@half.json";
  EXPECT_EQ(index["scale"], 0.5);
  ASSERT_EQ(index["pages"].size(), pages_.size());
  json full = ReadJson(kAtlasDir / "index.json");
  for (size_t i = 0; i < pages_.size(); ++i) {
    const Page& p = pages_[i];
    json doc = ReadJson(kAtlasDir / index["pages"][i].get<std::string>());
    json fullDoc = ReadJson(kAtlasDir / full["pages"][i].get<std::string>());
    ASSERT_TRUE(doc.is_object()) << index["pages"][i];
    EXPECT_EQ(doc["scale"], 0.5);
    EXPECT_EQ(doc["group"], fullDoc["group"]);
    EXPECT_EQ(doc["sprites"], p.sprites) << index["pages"][i] << " does not have the full page's sprites";
    SDL_Surface* raw = IMG_Load((kAtlasDir / doc["texture"].get<std::string>()).string().c_str());
    ASSERT_NE(raw, nullptr) << doc["texture"] << ": " << IMG_GetError();
    SDL_Surface* half = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(half->w * 2, p.pixels->w);
    ASSERT_EQ(half->h * 2, p.pixels->h);
    int worst = 0;
    for (int y = 0; y < half->h; ++y)
      for (int x = 0; x < half->w; ++x) {
        const uint8_t* h = static_cast<const uint8_t*>(half->pixels) + static_cast<size_t>(y) * half->pitch + x * 4;
        double mean[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const uint8_t* f = Pixel(p, 2 * x + dx, 2 * y + dy);
            for (int ch = 0; ch < 3; ++ch) mean[ch] += f[ch] * f[3] / 255.0 / 4;
            mean[3] += f[3] / 4.0;
          }
        for (int ch = 0; ch < 4; ++ch) {
          const double got = ch == 3 ? h[3] : h[ch] * h[3] / 255.0;
          worst = std::max(worst, static_cast<int>(std::lround(std::abs(got - mean[ch]))));
        }
      }
    // Rounding of the straight-alpha PNGs both ways leaves a level or two.
    EXPECT_LE(worst, 2) << doc["texture"] << " is not its full page filtered down";
    SDL_FreeSurface(half);
  }
}

// The menu backdrop scrolls by moving a raw image's texture rect, so its texture must repeat:
// a power-of-two square whose opposite edges continue each other.
TEST(SpriteBackdropE2ETest, TheScrollingBackdropTileRepeatsWithoutASeam) {
  const fs::path file = fs::path(FR_SOURCE_DIR) / "assets/Resources/Textures/UI/bg_menu.png";
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  ASSERT_NE(raw, nullptr) << file << ": " << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->w == s->h && (s->w & (s->w - 1)) == 0) << s->w << "x" << s->h;
  auto at = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4; };
  auto seam = [&](bool vertical) {
    double sum = 0;
    for (int i = 0; i < s->w; ++i)
      for (int ch = 0; ch < 3; ++ch)
        sum += std::abs(vertical ? at(i, 0)[ch] - at(i, s->h - 1)[ch] : at(0, i)[ch] - at(s->w - 1, i)[ch]);
    return sum / (s->w * 3);
  };
  EXPECT_LT(seam(false), 2.0) << "left and right edges do not meet";
  EXPECT_LT(seam(true), 2.0) << "top and bottom edges do not meet";
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace fr
