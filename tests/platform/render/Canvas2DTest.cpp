/*
 * Checks the triangles Canvas2D builds for sliced and filled rectangles, and how it groups draws
 * into batches. The Build functions append to a vertex list passed in, so their output is measured
 * directly by area and x extent. The batch test uses the canvas's static draw list and clip stack,
 * which the fixture clears before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Canvas2D.h"
#include "platform/render/Texture.h"

using namespace fr;

namespace {
// Reads the list as separate triangles, three vertices each, and adds half the absolute cross
// product of two edges. Winding therefore does not matter, and overlapping triangles count twice,
// so a total equal to the rectangle's area speaks against both gaps and overlaps.
float Area(const std::vector<UIVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}
float MaxX(const std::vector<UIVertex>& v) {
  // An empty list returns this start value, far outside any rectangle used here, so a missing
  // shape fails the comparison.
  float m = -1e9f;
  for (const auto& x : v) m = std::max(m, x.position.x);
  return m;
}
float MinX(const std::vector<UIVertex>& v) {
  float m = 1e9f;
  for (const auto& x : v) m = std::min(m, x.position.x);
  return m;
}

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override { Canvas2D::Clear(); }
  void TearDown() override { Canvas2D::Clear(); }
  // Spans x 10 to 110 and y 20 to 70, an area of 5000. Unequal sides and an offset origin make
  // swapped axes or a forgotten origin show up.
  const Rect r_{10, 20, 100, 50};
  const Rect uv_{0, 0, 1, 1};
};
}  // namespace

TEST_F(Canvas, NineSliceKeepsCornersAndStretchesTheMiddle) {
  std::vector<UIVertex> v;
  Canvas2D::BuildNineSlice(v, r_, uv_, {10, 5, 20, 15}, {0.1f, 0.1f, 0.2f, 0.3f}, Color::white());
  // Nine cells of two triangles each.
  ASSERT_EQ(v.size(), 9u * 6u);
  EXPECT_NEAR(Area(v), 100 * 50, 1e-2f);
  // The top-right corner cell spans the border sizes exactly, and maps to the uv corner.
  bool found = false;
  for (const auto& x : v) {
    // The third border value is the right one and the fourth the top one: 110 - 20 = 90 and 70 -
    // 15 = 55. The uv borders work the same way, giving 1 - 0.2 = 0.8 and 1 - 0.3 = 0.7.
    if (x.position.x == 90 && x.position.y == 55) {
      found = true;
      EXPECT_NEAR(x.uv.x, 0.8f, 1e-6f);
      EXPECT_NEAR(x.uv.y, 0.7f, 1e-6f);
    }
  }
  EXPECT_TRUE(found);
  std::vector<UIVertex> hollow;
  // The last argument leaves out the centre cell, so eight remain.
  Canvas2D::BuildNineSlice(hollow, r_, uv_, {10, 5, 20, 15}, {0.1f, 0.1f, 0.2f, 0.3f}, Color::white(), false);
  EXPECT_EQ(hollow.size(), 8u * 6u);
}

TEST_F(Canvas, NineSliceShrinksBordersWiderThanTheRect) {
  std::vector<UIVertex> v;
  // Left and right borders ask for 40 + 20 = 60 on a width of 30, and the vertical ones for 20 on
  // a height of 10. Unshrunk, the cells would overlap and stick out of the rectangle.
  Canvas2D::BuildNineSlice(v, {0, 0, 30, 10}, uv_, {40, 10, 20, 10}, {0.2f, 0.2f, 0.2f, 0.2f}, Color::white());
  EXPECT_NEAR(Area(v), 300, 1e-2f);
  for (const auto& x : v) {
    EXPECT_GE(x.position.x, 0);
    EXPECT_LE(x.position.x, 30);
  }
}

TEST_F(Canvas, LinearFillsCutFromTheirOrigin) {
  struct Case {
    FillMethod m;
    int origin;
    float amount;
    float area;
    float minX, maxX;
  };
  // A quarter of the width is 25, so origin 0 covers x 10 to 35 and origin 1 covers 85 to 110,
  // each 25 * 50 = 1250. A vertical fill keeps the full x range.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, 1250, 10, 35},
      {FillMethod::Horizontal, 1, 0.25f, 1250, 85, 110},
      {FillMethod::Vertical, 0, 0.5f, 2500, 10, 110},
      {FillMethod::Horizontal, 0, 1.5f, 5000, 10, 110},  // clamped
  };
  for (const auto& c : cases) {
    std::vector<UIVertex> v;
    Canvas2D::BuildFilled(v, r_, uv_, c.m, c.amount, c.origin, true, Color::white());
    EXPECT_NEAR(Area(v), c.area, 1e-2f);
    EXPECT_NEAR(MinX(v), c.minX, 1e-4f);
    EXPECT_NEAR(MaxX(v), c.maxX, 1e-4f);
  }
  std::vector<UIVertex> none;
  Canvas2D::BuildFilled(none, r_, uv_, FillMethod::Vertical, 0, 0, true, Color::white());
  EXPECT_TRUE(none.empty());
  // A vertical fill from the top covers the upper part, with matching uvs.
  std::vector<UIVertex> top;
  // Origin 1 is the top here: 0.2 of the height is 10, so y starts at 60 and the uv at 0.8.
  Canvas2D::BuildFilled(top, r_, uv_, FillMethod::Vertical, 0.2f, 1, true, Color::white());
  for (const auto& x : top) {
    EXPECT_GE(x.position.y, 60 - 1e-4f);
    EXPECT_GE(x.uv.y, 0.8f - 1e-6f);
  }
}

TEST_F(Canvas, RadialFillSweepsItsShareOfTheRect) {
  for (float amount : {0.1f, 0.25f, 0.6f, 0.9f}) {
    for (int origin : {0, 1, 2, 3}) {
      for (bool cw : {true, false}) {
        std::vector<UIVertex> v;
        Canvas2D::BuildFilled(v, r_, uv_, FillMethod::Radial360, amount, origin, cw, Color::white());
        // The sweep is even in the square's own angle, so the area is only exact at quarters;
        // it must still grow with the amount and stay inside the rect.
        const float a = Area(v);
        EXPECT_GT(a, 0);
        EXPECT_LE(a, 5000 + 1e-2f);
        if (amount == 0.25f) {
          EXPECT_NEAR(a, 1250, 1e-1f) << origin << cw;
        }
      }
    }
  }
  // Bottom origin, clockwise, a quarter: the lower-left quarter of the rect.
  std::vector<UIVertex> q;
  Canvas2D::BuildFilled(q, r_, uv_, FillMethod::Radial360, 0.25f, 0, true, Color::white());
  EXPECT_NEAR(MinX(q), 10, 1e-3f);
  // The sweep stops at the middle of the rectangle, x = 10 + 100 / 2 = 60.
  EXPECT_NEAR(MaxX(q), 60, 1e-3f);
  std::vector<UIVertex> full;
  Canvas2D::BuildFilled(full, r_, uv_, FillMethod::Radial360, 1.0f, 0, true, Color::white());
  EXPECT_NEAR(Area(full), 5000, 1e-2f);
}

TEST_F(Canvas, ConsecutiveDrawsOfOneTextureShareABatchUnlessTheClipChanges) {
  Texture a(2, 2), b(2, 2);
  Canvas2D::DrawTexture(&a, {0, 0, 10, 10});
  Canvas2D::DrawTexture(&a, {10, 0, 10, 10});
  Canvas2D::DrawTexture(&b, {20, 0, 10, 10});
  Canvas2D::PushClip({0, 0, 50, 50});
  Canvas2D::PushClip({25, 25, 50, 50});
  // Same texture as the draw before, so only the clip can start a new batch.
  Canvas2D::DrawTexture(&b, {30, 30, 10, 10});
  Canvas2D::PopClip();
  Canvas2D::PopClip();
  const auto& batches = Canvas2D::batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].vertexCount, 12u);
  EXPECT_TRUE(batches[2].clipped);
  EXPECT_EQ(batches[2].clip.x, 25);
  // The clips span 0 to 50 and 25 to 75 on x, which leaves 25 to 50.
  EXPECT_EQ(batches[2].clip.width, 25);  // nested clips intersect
  EXPECT_EQ(Canvas2D::vertices().size(), 24u);
}
