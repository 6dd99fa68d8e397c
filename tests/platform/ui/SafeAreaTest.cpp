// Screens other than 9:16: the Expand scale, the estimated safe insets and the SafeArea layout
// that keeps the bars clear of a phone's notch and home indicator.
#include <cmath>
#include <string>

#include "UIFixture.h"
#include "platform/ui/SafeArea.h"

using namespace fr;
using namespace fr::testing;

namespace {
class SafeAreaLayout : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Screen::ResetSafeInsets();
  }
  void TearDown() override {
    Screen::ResetSafeInsets();
    UIFixture::TearDown();
  }
  static Canvas* ExpandCanvas() {
    Canvas* c = MakeCanvas();
    c->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    return c;
  }
  static SafeArea* Safe(RectTransform* rt, bool top, bool bottom, bool extend = false) {
    SafeArea* s = rt->gameObject()->AddComponent<SafeArea>();
    s->top = top;
    s->bottom = bottom;
    s->extend = extend;
    return s;
  }
  static void Show(int w, int h) {
    Screen::SetSize(w, h);
    UISystem::UpdateLayout();
  }
};
}  // namespace

TEST_F(SafeAreaLayout, ExpandKeepsTheWholeReferenceOnScreenWhateverTheShape) {
  const Vector2 ref{1080, 1920};
  struct Case {
    Vector2 screen;
    float scale;
    Vector2 units;  // the canvas in reference units
  } cases[] = {
      {{1080, 1920}, 1.0f, {1080, 1920}},           // the reference
      {{540, 960}, 0.5f, {1080, 1920}},             // the desktop window
      {{1170, 2532}, 1170.0f / 1080, {1080, 2337.23f}},  // 9:19.5: taller, the width matched
      {{1080, 2400}, 1.0f, {1080, 2400}},           // 9:20
      {{1536, 2048}, 2048.0f / 1920, {1440, 1920}},  // 3:4 tablet: wider, the height matched
      {{2532, 1170}, 1170.0f / 1920, {4155.08f, 1920}},  // a phone turned: never cut at the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, ref, 0, Canvas::ScreenMatchMode::Expand), c.scale, 1e-5f);
    Canvas* canvas = ExpandCanvas();
    Show(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    EXPECT_NEAR(canvas->size().x, c.units.x, 0.05f);
    EXPECT_NEAR(canvas->size().y, c.units.y, 0.05f);
    EXPECT_GE(canvas->size().x, 1080 - 1e-3f);
    EXPECT_GE(canvas->size().y, 1920 - 1e-3f);
    World::Reset();
  }
}

TEST_F(SafeAreaLayout, InsetsAreEstimatedOnlyForScreensTallerThanNineBySixteen) {
  struct Case {
    int w, h;
    float top, bottom;
  } cases[] = {
      {1080, 1920, 0, 0},          // 9:16
      {540, 960, 0, 0},            // 9:16
      {1080, 1940, 0, 0},          // 9:16 with a rounded height
      {1536, 2048, 0, 0},          // 3:4 tablet
      {2532, 1170, 0, 0},          // landscape
      {1170, 2532, 140.1f, 101.8f},  // 9:19.5 (a notch: 141 and 102 px on such a phone)
      {1080, 2400, 129.6f, 94.0f},   // 9:20
      {1080, 2160, 74.4f, 55.2f},    // 9:18: a little taller, a little inset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Screen::Insets in = Screen::EstimateSafeInsets(c.w, c.h);
    EXPECT_NEAR(in.top, c.top, 0.1f);
    EXPECT_NEAR(in.bottom, c.bottom, 0.1f);
  }
  // Insets told by the platform win over the estimate, within half the screen each.
  Screen::SetSafeInsets({3000, 12});
  Screen::SetSize(1080, 1920);
  EXPECT_FLOAT_EQ(Screen::safeInsets().top, 960);
  EXPECT_FLOAT_EQ(Screen::safeInsets().bottom, 12);
  Screen::ResetSafeInsets();
  EXPECT_FLOAT_EQ(Screen::safeInsets().bottom, 0);
}

TEST_F(SafeAreaLayout, BarsStandClearOfTheBandsAndTheirBackgroundsReachBehindThem) {
  Canvas* canvas = ExpandCanvas();
  Transform* root = canvas->transform();
  // A HUD: a bar on the top edge with a background strip above it, a button on the bottom edge.
  RectTransform* top = MakeRect(root, "Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
  Safe(top, true, false);
  RectTransform* bleed = MakeRect(top->transform(), "Bleed", {0, 1}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0});
  Safe(bleed, true, false, true);
  RectTransform* btn = MakeRect(root, "Btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 190}, {260, 250});
  Safe(btn, false, true);
  RectTransform* dock = MakeRect(root, "Dock", {0, 0}, {1, 0}, {0.5f, 0}, {0, -24}, {40, 360});
  Safe(dock, false, true, true);
  // The same bar and button without SafeArea, for the 9:16 comparison.
  RectTransform* plainTop = MakeRect(root, "PlainTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
  RectTransform* plainBtn = MakeRect(root, "PlainBtn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 190}, {260, 250});

  // 9:16: no bands, so nothing moves and the strip is empty.
  Show(1080, 1920);
  ExpectRect(top->screenBounds(), 0, 1720, 1080, 200);
  ExpectRect(btn->screenBounds(), plainBtn->screenBounds().x, plainBtn->screenBounds().y, 260, 250);
  EXPECT_NEAR(top->screenBounds().y, plainTop->screenBounds().y, 1e-3f);
  EXPECT_NEAR(bleed->screenBounds().height, 0, 1e-3f);
  ExpectRect(dock->screenBounds(), -20, -24, 1120, 360);

  // 9:19.5 (1170 x 2532 px): the bar's top edge is the top band's lower edge, the strip fills the
  // band up to the screen's top, the button keeps its 190 units above the bottom band and the
  // dock keeps its height above the band and reaches down to the screen's edge behind it.
  Show(1170, 2532);
  const Screen::Insets in = Screen::safeInsets();
  ASSERT_GT(in.top, 100);
  ASSERT_GT(in.bottom, 80);
  const float s = canvas->scaleFactor();
  EXPECT_NEAR(canvas->safeInsets().x, in.top / s, 1e-3f);
  EXPECT_NEAR(canvas->safeInsets().y, in.bottom / s, 1e-3f);
  EXPECT_NEAR(top->screenBounds().yMax(), 2532 - in.top, 0.01f);
  EXPECT_NEAR(bleed->screenBounds().y, 2532 - in.top, 0.01f);
  EXPECT_NEAR(bleed->screenBounds().yMax(), 2532, 0.01f);
  EXPECT_NEAR(btn->screenBounds().y, in.bottom + (190 - 125) * s, 0.01f);
  EXPECT_NEAR(dock->screenBounds().y, -24 * s, 0.01f);
  EXPECT_NEAR(dock->screenBounds().yMax(), in.bottom + (360 - 24) * s, 0.01f);
  // What a player taps follows what is drawn.
  const Rect b = btn->screenBounds();
  EXPECT_TRUE(btn->ContainsScreenPoint({b.x + b.width / 2, b.y + 2}));
  EXPECT_LT(plainBtn->screenBounds().y, in.bottom) << "without SafeArea the button's foot is in the band";

  // A SafeArea on one edge leaves the other alone; turned off, none at all.
  Safe(MakeRect(root, "Holder", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), true, true);
  Show(1170, 2532);
  ExpectRect(GameObject::Find("Canvas/Holder")->GetComponent<RectTransform>()->screenBounds(), 0, in.bottom, 1170,
             2532 - in.top - in.bottom, 0.01f);
  btn->GetComponent<SafeArea>()->SetEnabled(false);
  Show(1170, 2532);
  EXPECT_NEAR(btn->screenBounds().y, plainBtn->screenBounds().y, 1e-3f);
}
