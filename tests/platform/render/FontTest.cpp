/*
 * Checks text measuring, glyph quads, anchoring, line breaking and UTF-8 decoding of Font. Most
 * tests load a real TrueType font through one helper and look at widths, line lists or the
 * vertices that BuildText appends. Expected positions have tolerances because they depend on the
 * glyph shapes.
 */
#include <gtest/gtest.h>

#include "platform/render/Font.h"

using namespace fr;

namespace {
// The game's font (a shipped file, but no GPU is needed to lay text out).
std::shared_ptr<Font> Sans(int size = 24) {
  // LoadFile gives null when the file cannot be read, so tests assert on the result before they
  // use it.
  return Font::LoadFile(std::string(FR_SOURCE_DIR) + "/assets/Resources/Fonts/DejaVuSans.ttf", size);
}
}  // namespace

TEST(Font, MeasuresAndLaysOutGlyphQuads) {
  auto f = Sans();
  ASSERT_TRUE(f);
  EXPECT_GT(f->MeasureWidth("WWW"), f->MeasureWidth("iii"));
  EXPECT_GT(f->lineHeight(), 20);
  std::vector<UIVertex> v;
  f->BuildText(v, "Go go", {0, 0, 300, 100}, Color::white(), TextAnchor::UpperLeft, false);
  EXPECT_EQ(v.size(), 4u * 6u);  // the space has no quad
  for (const auto& x : v) {
    EXPECT_LE(x.position.y, 100 + 1e-3f);
    EXPECT_GE(x.uv.x, 0);
    EXPECT_LE(x.uv.y, 1);
  }
  // The atlas has the glyph pixels.
  int lit = 0;
  // Pixels take four bytes each. Starting at 3 reads the fourth byte of each one and counts those
  // above half strength.
  for (size_t i = 3; i < f->atlas()->pixels().size(); i += 4) lit += f->atlas()->pixels()[i] > 128;
  EXPECT_GT(lit, 50);
}

TEST(Font, AnchorsPlaceTheText) {
  auto f = Sans();
  ASSERT_TRUE(f);
  const Rect r{100, 100, 400, 200};
  // Returns the leftmost and rightmost x of the laid-out glyph quads.
  auto bounds = [&](TextAnchor a) {
    std::vector<UIVertex> v;
    f->BuildText(v, "Fare", r, Color::white(), a, false);
    float x0 = 1e9f, x1 = -1e9f;
    for (const auto& x : v) {
      x0 = std::min(x0, x.position.x);
      x1 = std::max(x1, x.position.x);
    }
    return std::make_pair(x0, x1);
  };
  const auto left = bounds(TextAnchor::MiddleLeft), mid = bounds(TextAnchor::MiddleCenter),
             right = bounds(TextAnchor::LowerRight);
  // The rectangle spans x 100 to 500 with its middle at 300. The tolerances leave room for the
  // blank space beside a glyph.
  EXPECT_NEAR(left.first, 100, 3);
  EXPECT_NEAR((mid.first + mid.second) / 2, 300, 4);
  EXPECT_NEAR(right.second, 500, 4);
}

TEST(Font, WrapsWordsAndKeepsLineBreaks) {
  auto f = Sans(20);
  ASSERT_TRUE(f);
  const float w = f->MeasureWidth("taxi fare");
  // One unit more than the measured width lets the first two words fit but not the third. The
  // space at the break goes into neither line.
  EXPECT_EQ(f->BreakLines("taxi fare rush", w + 1, true), (std::vector<std::string>{"taxi fare", "rush"}));
  EXPECT_EQ(f->BreakLines("taxi fare rush", w + 1, false).size(), 1u);
  // A line break at the very end still opens a last, empty line.
  EXPECT_EQ(f->BreakLines("a\nb\n", 1000, true), (std::vector<std::string>{"a", "b", ""}));
  // A word longer than the line is kept whole.
  EXPECT_EQ(f->BreakLines("supercalifragilistic", 10, true).size(), 1u);
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(Font::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'A', 0xE9, 0x20AC}));
  // The literal is split because b is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(Font::DecodeUtf8("\xFF" "b"), (std::u32string{0xFFFD, U'b'}));
  // A three-byte sequence cut after two bytes gives one replacement character for each byte.
  EXPECT_EQ(Font::DecodeUtf8("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
}

TEST(Font, MissingFilesGiveNoFont) { EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf", 12), nullptr); }
