#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace fr;
using namespace fr::testing;
using K = InputEvent::Kind;

namespace {
class PointerEvents : public UIFixture {
 protected:
  // Two overlapping buttons at the screen centre; "Front" is the later sibling.
  void SetUp() override {
    UIFixture::SetUp();
    canvas = MakeCanvas();
    back = MakeButton(canvas->transform(), "Back", {0, 0}, {400, 400});
    front = MakeButton(canvas->transform(), "Front", {100, 0}, {400, 400});
  }
  Button* MakeButton(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
    Image* img = MakeImage(parent, name, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Canvas* canvas = nullptr;
  Button* back = nullptr;
  Button* front = nullptr;
  std::vector<std::string> clicks;
};
}  // namespace

TEST_F(PointerEvents, TheFrontMostTargetTakesTheTap) {
  Frames(1);
  // Screen centre (270, 480); Front covers x 195..395 px, Back 170..370 px.
  Tap({300, 480});
  Tap({180, 480});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
  // Reordering the siblings changes who is in front.
  front->transform()->SetAsFirstSibling();
  Tap({300, 480});
  EXPECT_EQ(clicks.back(), "Back");
}

TEST_F(PointerEvents, ANonRaycastGraphicLetsTheTapThrough) {
  front->GetComponent<Image>()->raycastTarget = false;
  Tap({300, 480});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Back"}));
}

// A small button's padded hit area takes a tap just beside it; past the padding it does not.
TEST_F(PointerEvents, RaycastPaddingWidensTheHitAreaNotTheDrawing) {
  Button* small = MakeButton(canvas->transform(), "Small", {0, -700}, {100, 100});
  small->GetComponent<Image>()->raycastPadding = 20;
  Frames(1);
  // Centre (270, 130) px; the drawing spans 245..295 px across, the hit area 235..305.
  EXPECT_NEAR(small->GetComponent<RectTransform>()->screenBounds().width, 50, 1e-3f);
  Tap({240, 130});
  Tap({302, 150});
  Tap({232, 130});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Small", "Small"}));
}

TEST_F(PointerEvents, ANonInteractableGroupTakesTheTapAndActsOnNothing) {
  // A panel over both buttons, itself under a non-interactable group, with its own button.
  RectTransform* panel = MakeRect(canvas->transform(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  panel->gameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
  MakeButton(panel->transform(), "OnPanel", {0, 0}, {200, 200});
  group->interactable = false;
  Tap({270, 480});  // over OnPanel and Front
  Tap({300, 480});  // over the panel and Front
  EXPECT_TRUE(clicks.empty());
  group->interactable = true;
  Tap({270, 480});
  EXPECT_EQ(clicks, (std::vector<std::string>{"OnPanel"}));
  // A group that does not block raycasts lets taps through to what lies beneath.
  group->blocksRaycasts = false;
  Tap({300, 480});
  EXPECT_EQ(clicks.back(), "Front");
}

TEST_F(PointerEvents, MasksClipHitsToTheirRectangle) {
  // A small masked window; a child button reaching far outside it.
  RectTransform* window = MakeRect(canvas->transform(), "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0, -600}, {200, 200});
  window->gameObject()->AddComponent<Mask>();
  MakeButton(window->transform(), "Wide", {0, 0}, {1000, 100});
  Frames(1);
  Tap({270, 180});  // inside the window (centre y = 480 - 300)
  Tap({450, 180});  // on the wide button, outside the window
  EXPECT_EQ(clicks, (std::vector<std::string>{"Wide"}));
}

TEST_F(PointerEvents, ClickNeedsUpOverTheSameButtonAndEnterExitFollowTheFinger) {
  std::vector<std::string> seen;
  auto* trig = front->gameObject()->AddComponent<EventTrigger>();
  using T = EventTrigger::EventTriggerType;
  for (auto [t, n] : {std::pair{T::PointerEnter, "enter"}, {T::PointerExit, "exit"}, {T::PointerDown, "down"},
                      {T::PointerUp, "up"}, {T::PointerClick, "click"}}) {
    const std::string name = n;
    trig->Add(t, [&seen, name](PointerEventData&) { seen.push_back(name); });
  }
  EventSystem::SetDragThreshold(1000);  // no drags here
  Touch(K::TouchBegan, {300, 480});
  Touch(K::TouchMoved, {500, 480});  // off both buttons
  Touch(K::TouchEnded, {500, 480});
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "exit", "up"}));
  EXPECT_TRUE(clicks.empty());
  // Down on Front, up on Back: no click anywhere.
  Touch(K::TouchBegan, {300, 480});
  Touch(K::TouchMoved, {180, 480});
  Touch(K::TouchEnded, {180, 480});
  EXPECT_TRUE(clicks.empty());
  EventSystem::SetDragThreshold(10);
}

TEST_F(PointerEvents, ADragInsideAScrollAreaTakesThePressFromTheButton) {
  RectTransform* view = MakeRect(canvas->transform(), "View", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  view->gameObject()->AddComponent<Image>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = MakeRect(view->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 4000});
  scroll->content = content;
  scroll->horizontal = false;
  MakeButton(content->transform(), "Cell", {0, 0}, {400, 400});
  Frames(1);
  Touch(K::TouchBegan, {270, 480});
  Touch(K::TouchMoved, {270, 500});
  Touch(K::TouchMoved, {270, 540});
  Touch(K::TouchEnded, {270, 540});
  EXPECT_TRUE(clicks.empty());
  EXPECT_GT(content->anchoredPosition.y, 0);
}

TEST_F(PointerEvents, TogglesFlipAndSlidersFollowTheFinger) {
  Image* box = MakeImage(canvas->transform(), "Box", {0, -600}, {120, 120});
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  Image* mark = MakeImage(box->transform(), "Mark", {0, 0}, {80, 80});
  mark->raycastTarget = false;
  toggle->graphic = mark;
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Frames(1);
  Tap({270, 180});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(mark->gameObject()->activeSelf());
  Tap({270, 180});
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_TRUE(mark->gameObject()->activeSelf());

  // A slider 400 units (200 px) long at the bottom; its fill stretches with the value.
  Image* track = MakeImage(canvas->transform(), "Track", {0, -800}, {400, 40});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  RectTransform* fill = MakeRect(track->transform(), "Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  Frames(1);
  Touch(K::TouchBegan, {270 - 50, 80});  // a quarter of the way
  EXPECT_EQ(slider->value(), 3);         // 2.5 rounds to the nearest whole number
  Touch(K::TouchMoved, {270 + 100, 80}); // the far end, and past it
  Touch(K::TouchMoved, {270 + 150, 80});
  Touch(K::TouchEnded, {270 + 150, 80});
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(fill->anchorMax.x, 1);
}

TEST_F(PointerEvents, GroupAlphaAndPressTintReachTheDrawnVertices) {
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Touch(K::TouchBegan, {300, 480});  // Front is held down
  UISystem::Draw();
  // Back first, then Front: each quad's alpha is the group's; Front also has the press tint.
  const auto& v = Canvas2D::vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(v[0].color.r, 1);
  EXPECT_FLOAT_EQ(v[6].color.r, front->pressedColor.r);
  EXPECT_FLOAT_EQ(v[6].color.a, 0.5f);
  Canvas2D::Clear();
  Touch(K::TouchEnded, {300, 480});
}
