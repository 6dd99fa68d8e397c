#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"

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
