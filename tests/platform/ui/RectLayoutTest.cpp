#include <cmath>

#include "UIFixture.h"
#include "platform/ui/Affine2D.h"

using namespace fr;
using namespace fr::testing;

namespace {
class RectLayout : public UIFixture {};
}  // namespace

TEST_F(RectLayout, CanvasScaleMatchesWidthHeightOrTheBlend) {
  const Vector2 ref{1080, 1920};
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  } cases[] = {
      {{540, 960}, 0, 0.5f},    {{540, 960}, 1, 0.5f},     {{1080, 960}, 0, 1.0f},
      {{1080, 960}, 1, 0.5f},   {{2160, 960}, 0.5f, 1.0f},  // x2 wide, x0.5 tall: log blend gives 1
      {{720, 1280}, 0.3f, 2.0f / 3},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, ref, c.match), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(RectLayout, AnchorsAndPivotsPlaceRectsAtSeveralWindowSizes) {
  Canvas* canvas = MakeCanvas();
  Transform* root = canvas->transform();
  // Top-right corner badge: anchored to the corner, pivot on its own corner, 20 units in.
  RectTransform* badge = MakeRect(root, "Badge", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  // A bottom bar stretched over the width, 150 units tall, 10 units margin on each side.
  RectTransform* bar = MakeRect(root, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-20, 150});
  // A centred panel with a child stretched inside it with 10-unit insets.
  RectTransform* panel = MakeRect(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 400});
  RectTransform* inner = MakeRect(panel->transform(), "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});

  for (Vector2 screen : {Vector2(540, 960), Vector2(1080, 1920), Vector2(720, 1600), Vector2(1200, 1600)}) {
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    UISystem::UpdateLayout();
    const float s = screen.x / 1080;  // matching the width
    const float W = screen.x / s, H = screen.y / s;
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    EXPECT_NEAR(canvas->size().x, 1080, 1e-3f);
    EXPECT_NEAR(canvas->size().y, H, 1e-3f);
    ExpectRect(badge->screenBounds(), screen.x - 220 * s, screen.y - 120 * s, 200 * s, 100 * s, 1e-2f);
    ExpectRect(bar->screenBounds(), 10 * s, 0, (W - 20) * s, 150 * s, 1e-2f);
    ExpectRect(panel->screenBounds(), screen.x / 2 - 300 * s, screen.y / 2 + 100 * s - 200 * s, 600 * s, 400 * s, 1e-2f);
    ExpectRect(inner->rect(), -290, -190, 580, 380);
    EXPECT_TRUE(inner->ContainsScreenPoint({screen.x / 2, screen.y / 2 + 100 * s}));
  }
}

TEST_F(RectLayout, ScaleAndRotationTurnAboutThePivot) {
  Canvas* canvas = MakeCanvas();
  RectTransform* card = MakeRect(canvas->transform(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100});
  card->transform()->SetLocalEulerAngles({0, 0, 90});
  card->transform()->SetLocalScale({2, 2, 1});
  UISystem::UpdateLayout();
  // Pivot at the lower-left corner, at the screen centre (270, 480); one unit is half a pixel.
  // Turned a quarter counter-clockwise and doubled: 200 x 100 units become 100 wide, 200 tall pixels,
  // reaching left of the pivot.
  const Rect b = card->screenBounds();
  ExpectRect(b, 270 - 100, 480, 100, 200, 1e-2f);
  EXPECT_TRUE(card->ContainsScreenPoint({260, 600}));
  EXPECT_FALSE(card->ContainsScreenPoint({280, 600}));
}

TEST_F(RectLayout, TransformMovesAreKeptAsAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* r = MakeRect(canvas->transform(), "R", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
  UISystem::UpdateLayout();
  // World positions under a canvas are screen pixels: the pivot at 100 units is 50 pixels.
  EXPECT_NEAR(r->transform()->position().x, 50, 1e-3f);
  EXPECT_NEAR(r->transform()->position().y, 50, 1e-3f);
  // A tween (or anything) moving the transform moves the rectangle, and stays moved.
  r->transform()->SetPosition({150, 50, 0});
  UISystem::UpdateLayout();
  EXPECT_NEAR(r->anchoredPosition.x, 300, 1e-3f);
  UISystem::UpdateLayout();
  EXPECT_NEAR(r->anchoredPosition.x, 300, 1e-3f);
  EXPECT_NEAR(r->screenBounds().x, 150 - 12.5f, 1e-3f);
}

TEST_F(RectLayout, OffsetsAndEdgeInsetsAgreeWithTheRect) {
  Canvas* canvas = MakeCanvas();
  RectTransform* r = MakeRect(canvas->transform(), "R", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  r->SetOffsetMin({30, 40});
  r->SetOffsetMax({-50, -60});
  UISystem::UpdateLayout();
  const Rect pr = r->parentRect();
  const auto corners = r->GetScreenCorners();
  EXPECT_NEAR(r->size().x, pr.width - 80, 1e-3f);
  EXPECT_NEAR(r->size().y, pr.height - 100, 1e-3f);
  EXPECT_NEAR(corners[0].x, 15, 1e-3f);  // 30 units = 15 px
  EXPECT_NEAR(corners[0].y, 20, 1e-3f);

  RectTransform* e = MakeRect(canvas->transform(), "E", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {10, 10});
  e->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 300);
  e->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 40, 200);
  UISystem::UpdateLayout();
  const Rect b = e->screenBounds();
  ExpectRect(b, 20, 960 - 50 - 150, 100, 150, 1e-2f);
}

TEST(Affine2D, InverseUndoesAndFlatMapsRefuse) {
  const Affine2D m = Affine2D::Translation({5, -3}) * Affine2D::FromTRS({1, 2}, Quaternion::Euler(0, 0, 30), {2, 3, 1});
  Affine2D inv;
  ASSERT_TRUE(m.Inverse(inv));
  const Vector2 p = inv.Apply(m.Apply({7, -4}));
  EXPECT_NEAR(p.x, 7, 1e-4f);
  EXPECT_NEAR(p.y, -4, 1e-4f);
  EXPECT_FALSE(Affine2D::Scale(0, 1).Inverse(inv));
}
