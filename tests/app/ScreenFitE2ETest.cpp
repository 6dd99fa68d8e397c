// The menu's shipped top bar and screens on today's phone and tablet shapes, built headless from
// the real templates, sprites and tables: nothing a player taps is cut by the screen's edge or
// sits in a phone's notch or home-indicator band, every button is big enough for a thumb, and the
// bottom buttons stand on the bottom edge (a 9:16 layout anchored to the middle leaves a band of
// empty dock under them on a taller phone).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ConfigLoader.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/UISystem.h"
#include "screens/UITopPanel.h"
#include "support/LoadScene.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace fr;

namespace {
struct Shape {
  int w, h;
  float pointsWide;  // the screen's width in points (CSS pixels, dp): what a thumb's size is measured in
};
// The reference, two tall phones (9:19.5, 9:20) and a 3:4 tablet.
const Shape kShapes[] = {{1080, 1920, 411}, {1170, 2532, 390}, {1080, 2400, 411}, {1536, 2048, 768}};
// The smallest target a finger hits without care: 44 points.
constexpr float kMinTouchPoints = 44;

class ScreenFitE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    sink_ = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors_.push_back(line);
    });
    World::Reset();
    SpriteRegistry::Clear();
    Screen::ResetSafeInsets();
    roots_ = Resources::Roots();
    Resources::SetRoots(
        {std::string(FR_SOURCE_DIR) + "/assets/Resources", std::string(FR_BINARY_DIR) + "/assets/Resources"});
    ASSERT_TRUE(Prefs::Open(dir_.Join("data")));
    EncryptedPrefs::ResetCache();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::SetAlertHandler([](const std::string&, std::function<void()>) {});
    GlobalStaticData::SetAnalyticsHandler([](const std::string&, const std::map<std::string, std::string>&) {});
    ConfigLoader loader;
    ASSERT_TRUE(loader.LoadNow());
    auto& profile = PlayerPersistentData::Instance();
    profile.SetGuideStep(21);  // past the tutorial
    profile.SetPower(5);
  }
  void TearDown() override {
    World::Reset();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    SpriteRegistry::Clear();
    Screen::SetSize(540, 960);
    Resources::SetRoots(roots_);
    Log::RemoveSink(sink_);
    Log::SetStderr(true);
  }
  static void Play(float seconds) {
    const int frames = static_cast<int>(seconds * 50);
    for (int i = 0; i < frames; ++i) {
      Input::BeginFrame();
      World::Get().Step(0.02f);
    }
  }
  // The menu scene's canvas alone (its top bar), without the city behind it.
  static UITopPanel* LoadMenuCanvas() {
    std::ifstream in(std::string(FR_SOURCE_DIR) + "/assets/Resources/Scenes/Main.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json doc = {{"objects", nlohmann::json::array()}};
    for (const auto& o : scene["objects"]) {
      if (o.value("name", "") == "Canvas") doc["objects"].push_back(o);
    }
    const test::LoadedScene s = test::LoadScene(doc);
    EXPECT_TRUE(s.fieldProblems().empty()) << s.fieldProblems().front();
    GameObject* bar = GameObject::Find("Canvas/UITopPanel");
    return bar ? bar->GetComponent<UITopPanel>() : nullptr;
  }
  // Every button shown on screen, whole, clear of the bands and big enough; `where` names the
  // screen in the failure.
  static void ExpectButtonsFit(const Shape& shape, const std::string& where) {
    const Screen::Insets in = Screen::safeInsets();
    const float minPx = kMinTouchPoints * static_cast<float>(shape.w) / shape.pointsWide;
    int seen = 0;
    std::vector<GameObject*> all;
    for (Transform* t : {GameObject::Find("Canvas")->transform()}) Collect(t, all);
    for (GameObject* go : all) {
      auto* b = go->GetComponent<Button>();
      auto* rt = go->GetComponent<RectTransform>();
      if (!b || !rt || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
      const Rect r = rt->screenBounds();
      // Parked off the screen until it slides in (a closed stage card): not shown.
      if (r.xMax() <= 0 || r.x >= shape.w || r.yMax() <= 0 || r.y >= shape.h) continue;
      ++seen;
      const std::string name = where + ": " + go->transform()->GetPath();
      // A row of a scrolling list may stand part-way out of its viewport (and so of the screen).
      if (!InsideScrollList(go)) {
        EXPECT_GE(r.x, -1) << name;
        EXPECT_LE(r.xMax(), shape.w + 1) << name;
        EXPECT_GE(r.y, in.bottom - 1) << name << " reaches into the bottom band";
        EXPECT_LE(r.yMax(), shape.h - in.top + 1) << name << " reaches into the top band";
      }
      // What a finger can hit: the drawn rectangle and the hit padding around it.
      const auto* g = go->GetComponent<Graphic>();
      const float pad = g && g->raycastTarget ? 2 * g->raycastPadding * rt->localToScreen().a : 0;
      EXPECT_GE(std::min(r.width, r.height) + pad, minPx - 0.5f)
          << name << " takes touches over " << r.width + pad << " x " << r.height + pad << " px, under "
          << kMinTouchPoints << " pt (" << minPx << " px)";
    }
    EXPECT_GT(seen, 3) << where;
  }
  static bool InsideScrollList(const GameObject* go) {
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
      if (t->gameObject()->GetComponent<ScrollRect>()) return true;
    }
    return false;
  }
  static void Collect(Transform* t, std::vector<GameObject*>& out) {
    if (!t->gameObject()->activeSelf()) return;
    out.push_back(t->gameObject());
    for (Transform* c : t->children()) Collect(c, out);
  }

  test::TempDir dir_;
  std::vector<std::string> roots_, errors_;
  int sink_ = 0;
};
}  // namespace

TEST_F(ScreenFitE2E, TheMenusFitEveryShapeAndTheBottomButtonsStandOnTheBottomEdge) {
  for (const Shape& shape : kShapes) {
    const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    SCOPED_TRACE(where);
    World::Reset();
    Screen::SetSize(shape.w, shape.h);
    UITopPanel* bar = LoadMenuCanvas();
    ASSERT_NE(bar, nullptr);
    UIManager::GetInstance()->SetTopPanel(bar);
    Play(0.04f);  // the bar starts (and listens for the screen it is to raise a button for)
    UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
    Play(0.6f);
    UISystem::UpdateLayout();
    const Screen::Insets in = Screen::safeInsets();
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    const float s = canvas->scaleFactor();
    // The whole 1080 x 1920 layout is on the screen.
    EXPECT_GE(canvas->size().x, 1080 - 0.5f);
    EXPECT_GE(canvas->size().y, 1920 - 0.5f);

    // The bar's top edge at the top band's lower edge; the bottom buttons' feet within 200
    // units of the bottom band (65 at rest, 165 raised), their captions above it.
    const Rect top = GameObject::Find("Canvas/UITopPanel/Top")->GetComponent<RectTransform>()->screenBounds();
    EXPECT_NEAR(top.yMax(), shape.h - in.top, 1.0f);
    for (const char* name : {"Btn1", "Btn2", "Btn3"}) {
      const std::string path = std::string("Canvas/UITopPanel/") + name;
      const Rect b = GameObject::Find(path)->GetComponent<RectTransform>()->screenBounds();
      EXPECT_GE(b.y - in.bottom, 60 * s) << name;
      EXPECT_LE(b.y - in.bottom, 200 * s) << name << ": a band of " << (b.y - in.bottom) / s << " units under it";
      const Rect label = GameObject::Find(path + "/Label")->GetComponent<RectTransform>()->screenBounds();
      EXPECT_GE(label.y, in.bottom) << name;
    }
    // The raised button stands 100 units above its rest height, as on 9:16.
    const float restY = GameObject::Find("Canvas/UITopPanel/Btn2")->GetComponent<RectTransform>()->screenBounds().y;
    const float raisedY = GameObject::Find("Canvas/UITopPanel/Btn1")->GetComponent<RectTransform>()->screenBounds().y;
    EXPECT_NEAR(raisedY - restY, (100 - 30) * s, 1.0f);  // btn1 rests 30 lower than btn2
    ExpectButtonsFit(shape, where + " stage select");

    UIManager::GetInstance()->PushPanel(UIPanelType::QUEST_PANEL, true);
    Play(0.8f);
    ExpectButtonsFit(shape, where + " quests");
    UIManager::GetInstance()->PushPanel(UIPanelType::CAR_SELECT_PANEL, true);
    Play(0.8f);
    ExpectButtonsFit(shape, where + " garage");
    UIManager::GetInstance()->PushPanel(UIPanelType::SET_PANEL);
    Play(0.8f);
    ExpectButtonsFit(shape, where + " settings");
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}
