/*
 * Checks two ways of building UI: from a JSON scene and from the gallery's page builders. The
 * first test loads a canvas tree, taps its button through injected touches and watches a counter
 * component that the button's onClick entries reach by method name; it then copies the panel and
 * presses the copy. The second builds the gallery pages one after another in a fresh world, draws
 * each and checks its sprites, graphic count and draw calls.
 */
#include <string>

#include "UIFixture.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGallery.h"
#include "support/LoadScene.h"

using namespace fr;
using namespace fr::testing;

namespace {
// Stands in for a panel class that a template binds a button to by method name.
class ClickCounter : public Behaviour {
 public:
  int clicks = 0;
  std::string last;
  void Clicked() { ++clicks; }
  void Named(std::string s) { last = s; }
  static void Reflect(Reflector<ClickCounter>& r) { r.Method("Clicked", &ClickCounter::Clicked).Method("Named", &ClickCounter::Named); }
};
// The scene's "type" and "method" strings can only match what is registered here and listed in
// Reflect.
FR_REGISTER(ClickCounter, Behaviour);

class UISceneFile : public UIFixture {};
}  // namespace

TEST_F(UISceneFile, UIObjectsLoadFromTheSceneFormWithButtonsBoundByName) {
  const json doc = json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0},
                                      {"type": "ClickCounter"}],
     "children": [
       {"name": "Panel", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "CanvasGroup", "alpha": 0.8},
          {"type": "Image", "color": "#FFFFFFFF", "sprite": "Icons/not_in_any_atlas", "imageType": 1}],
        "children": [
          {"name": "Ok", "components": [
             {"type": "RectTransform", "sizeDelta": [300, 120], "anchoredPosition": [0, -200]},
             {"type": "Image", "color": [1, 0.6, 0.1, 1]},
             {"type": "Button", "onClick": [{"target": {"ref": "Canvas"}, "method": "Clicked"},
                                            {"target": {"ref": "Canvas"}, "method": "Named", "args": ["ok"]}]}],
           "children": [
             {"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "OK", "fontSize": 48, "alignment": 4, "raycastTarget": false}]}]}]}]}]})");
  const test::LoadedScene scene = test::LoadScene(doc);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(scene.fieldProblems().empty()) << scene.fieldProblems().front();
  // A reference into scene, which must therefore outlive it.
  const std::vector<GameObject*>& roots = scene.roots;
  auto* counter = roots[0]->GetComponent<ClickCounter>();
  Frames(1);
  // The button sits 200 units (100 px) below the centre.
  Tap({270, 380});
  // Tap runs a frame after the touch begins and another after it ends, so both onClick entries
  // have been called by now.
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->last, "ok");
  // The missing sprite drew the placeholder and was logged by name.
  auto* panel = roots[0]->transform()->Find("Panel")->gameObject()->GetComponent<Image>();
  // Stops the test on a null sprite, since the next checks dereference it.
  ASSERT_TRUE(panel->sprite());
  EXPECT_TRUE(panel->sprite()->isPlaceholder());
  EXPECT_EQ(panel->sprite()->name(), "Icons/not_in_any_atlas");
  // A copy of the tree keeps the file's call, pointing at the same target.
  GameObject* copy = Instantiate(roots[0]->transform()->Find("Panel")->gameObject(), roots[0]->transform());
  Frames(1);
  copy->GetComponentInChildren<Button>()->Press();
  // The counter sits on Canvas, outside the copied Panel, so the copy's press takes the same
  // counter from 1 to 2.
  EXPECT_EQ(counter->clicks, 2);
}

TEST_F(UISceneFile, EveryGalleryPageBuildsWithItsShapesAndBatchesUnderTwentyCalls) {
  const auto roots = Resources::Roots();
  Resources::SetRoots({std::string(FR_SOURCE_DIR) + "/assets/Resources"});
  for (const auto& name : UIGallery::PageNames()) {
    if (name == "skin") continue;  // the shipped atlas's page: an end-to-end test of the app covers it
    World::Reset();
    const size_t missingBefore = SpriteRegistry::missing().size();
    ASSERT_TRUE(UIGallery::BuildPage(name)) << name;
    Frames(2);
    UISystem::Draw();
    Canvas2D::Clear();
    // Compared with the count before this page, so names logged earlier do not fail it.
    EXPECT_EQ(SpriteRegistry::missing().size(), missingBefore) << name;
    // Keeps a nearly empty page from passing the draw call limit below.
    EXPECT_GT(UISystem::stats().graphics, 10) << name;
    EXPECT_LE(UISystem::stats().drawCalls, 20) << name;
  }
  Resources::SetRoots(roots);
}
