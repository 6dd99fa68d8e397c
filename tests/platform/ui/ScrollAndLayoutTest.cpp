#include <cmath>

#include "UIFixture.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"

using namespace fr;
using namespace fr::testing;
using K = InputEvent::Kind;

namespace {
// A full-screen vertical list: 20 rows of 200 units with 20 spacing and 30 padding, its content
// sized by a fitter.
class ScrollList : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Canvas* canvas = MakeCanvas();
    view = MakeRect(canvas->transform(), "View", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<Mask>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect(view->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {30, 30, 30, 30};
    group->spacing = 20;
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 20; ++i) {
      RectTransform* row = MakeRect(content->transform(), ("Row" + std::to_string(i)).c_str(), {0, 1}, {0, 1},
                                    {0.5f, 0.5f}, {0, 0}, {100, 200});
      row->gameObject()->AddComponent<Image>();
      rows.push_back(row);
    }
    scroll->content = content;
    scroll->horizontal = false;
    Frames(1);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<RectTransform*> rows;
};
}  // namespace

TEST_F(ScrollList, LayoutGroupAndFitterSizeTheContent) {
  UISystem::UpdateLayout();
  EXPECT_NEAR(content->size().y, 30 + 20 * 200 + 19 * 20 + 30, 1e-3f);
  // Rows fill the width inside the padding and stack from the top.
  EXPECT_NEAR(rows[0]->size().x, 1080 - 60, 1e-3f);
  const Rect r0 = rows[0]->screenBounds(), r1 = rows[1]->screenBounds();
  EXPECT_NEAR(r0.yMax(), 960 - 15, 1e-2f);           // 30 units of padding = 15 px
  EXPECT_NEAR(r0.y - r1.yMax(), 10, 1e-2f);          // 20 units of spacing
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
}

TEST_F(ScrollList, AFlickGlidesOnSlowingDownThenStops) {
  Touch(K::TouchBegan, {270, 300});
  for (int i = 1; i <= 5; ++i) Touch(K::TouchMoved, {270, 300.0f + 30 * i});
  // The drag starts where the finger passed the threshold (its first 30 px move): the content
  // followed the other 120 px, 240 units.
  EXPECT_NEAR(content->anchoredPosition.y, 240, 1e-2f);
  Touch(K::TouchEnded, {270, 450});
  const float atRelease = content->anchoredPosition.y;
  const float v0 = scroll->velocity().y;
  EXPECT_GT(v0, 500);
  Frames(10);
  const float v1 = scroll->velocity().y;
  EXPECT_GT(content->anchoredPosition.y, atRelease + 50);
  EXPECT_LT(v1, v0);
  Frames(400);
  EXPECT_EQ(scroll->velocity().y, 0);
  const float rest = content->anchoredPosition.y;
  Frames(10);
  EXPECT_EQ(content->anchoredPosition.y, rest);
}

TEST_F(ScrollList, PulledPastTheTopItStretchesLessThanTheFingerAndSnapsBack) {
  Touch(K::TouchBegan, {270, 600});
  Touch(K::TouchMoved, {270, 590});
  Touch(K::TouchMoved, {270, 400});  // 200 px down = 400 units past the top
  const float pulled = content->anchoredPosition.y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -380);  // the rubber band gives less than the finger's travel
  Touch(K::TouchEnded, {270, 400});
  Frames(30);  // elasticity 0.1 s: well back within 0.6 s
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(ScrollList, NormalisedPositionMapsBothEnds) {
  scroll->SetVerticalNormalizedPosition(0);
  UISystem::UpdateLayout();
  EXPECT_NEAR(rows.back()->screenBounds().y, 15, 1e-2f);  // the last row rests on the bottom padding
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
  // Clamped movement never passes an end.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->SetVerticalNormalizedPosition(1);
  Touch(K::TouchBegan, {270, 600});
  Touch(K::TouchMoved, {270, 590});
  Touch(K::TouchMoved, {270, 300});
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
  Touch(K::TouchEnded, {270, 300});
}

TEST_F(UIFixture, HorizontalGroupAlignsAndSharesFlexibleRoom) {
  Canvas* canvas = MakeCanvas();
  RectTransform* bar = MakeRect(canvas->transform(), "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 200});
  auto* h = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->childAlignment = TextAnchor::MiddleCenter;
  RectTransform* a = MakeRect(bar->transform(), "A", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  RectTransform* b = MakeRect(bar->transform(), "B", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  UISystem::UpdateLayout();
  // 310 units of children centred in 1000: they start at 345 from the bar's left edge.
  const float barLeft = 270 - 250;  // px
  EXPECT_NEAR(a->screenBounds().x, barLeft + 345 * 0.5f, 1e-2f);
  EXPECT_NEAR(b->screenBounds().x, barLeft + (345 + 110) * 0.5f, 1e-2f);
  EXPECT_NEAR(a->screenBounds().y + 12.5f, 480, 1e-2f);  // centred vertically
  // Controlled widths with one flexible child: it takes all the spare room.
  h->childControlWidth = true;
  a->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
  auto* eb = b->gameObject()->AddComponent<LayoutElement>();
  eb->preferredWidth = 200;
  eb->flexibleWidth = 1;
  UISystem::UpdateLayout();
  EXPECT_NEAR(b->size().x, 1000 - 100 - 10, 1e-3f);
}

TEST_F(ScrollList, ARateFromAFileAboveOneStillSlowsTheGlide) {
  scroll->decelerationRate = 5;
  scroll->SetVelocity({0, 2000});
  Frames(5);
  const float v = scroll->velocity().y;
  EXPECT_LT(v, 2000);
  Frames(600);
  EXPECT_EQ(scroll->velocity().y, 0);
}
