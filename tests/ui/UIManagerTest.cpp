/*
 * Checks how the manager stacks panels: which ones it enters, pauses, resumes and exits, in what
 * order, and what happens with bad templates or a bad panel list. SetUp writes one template per
 * panel and a list that maps type names to paths, and the manager reads that list when it is first
 * asked for. Every template with a panel class uses RecordingPanel, which appends its calls to one
 * shared log, so a single comparison covers the order across panels. The world is reset around
 * each test, so no manager or panel carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace fr;

namespace {

// One log serves all panels, which is what makes the order between them visible. It outlives a
// test, so SetUp clears it, and tests clear it again before the step they look at.
std::vector<std::string> g_calls;

// A panel that writes down every call the manager makes on it.
class RecordingPanel : public BasePanel {
 public:
  // The template's value replaces the "?", so a "?" in the log would mean that the field was not
  // loaded.
  std::string label = "?";
  // This is not bound in Reflect, so a template cannot set it; a test sets it on the live panel.
  bool modal = false;
  static void Reflect(Reflector<RecordingPanel>& r) { r.Field("label", &RecordingPanel::label); }
  // Each override writes its entry before calling the base, so the log keeps the order in which
  // the calls arrive. The base call must stay: the tests also check the input and active state
  // that it is part of.
  void OnEnter() override {
    g_calls.push_back(label + ".Enter");
    BasePanel::OnEnter();
  }
  void OnPause() override {
    g_calls.push_back(label + ".Pause");
    BasePanel::OnPause();
  }
  void OnResume() override {
    g_calls.push_back(label + ".Resume");
    BasePanel::OnResume();
  }
  void OnExit() override {
    g_calls.push_back(label + ".Exit");
    BasePanel::OnExit();
  }
  bool BlocksTopBar() const override { return modal; }
};
// Registration lets the templates name this class in their "type" field.
FR_REGISTER(RecordingPanel, BasePanel);

// The label serves as both object name and logged name. The CanvasGroup is there because the
// Interactable helper reads it through the panel.
std::string PanelTemplate(const std::string& label) {
  return R"({"name": ")" + label + R"(", "components": [{"type": "CanvasGroup"}, {"type": "RecordingPanel", "label": ")" +
         label + R"("}]})";
}

class UIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    g_calls.clear();
    Resources::SetRoots({dir_.path()});
    for (const char* l : {"Stage", "Car", "Quest", "Set", "Alert", "Game", "Guide", "Pause"})
      dir_.Write(std::string("Demo1_UIFramework/Panels/") + l + ".json", PanelTemplate(l));
    // This template loads but carries no panel component, so it fails at a later stage than a
    // missing file does.
    dir_.Write("Demo1_UIFramework/Panels/NoPanel.json", R"({"name": "NoPanel", "components": [{"type": "CanvasGroup"}]})");
    // Paths are relative to Demo1_UIFramework and have no extension. The last two rows are bad on
    // purpose: no Missing template is written, and NoPanel has no panel class.
    WriteList(R"({"infoList": [
      {"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Stage"},
      {"panelTypeString": "CAR_SELECT_PANEL", "path": "Panels/Car"},
      {"panelTypeString": "QUEST_PANEL", "path": "Panels/Quest"},
      {"panelTypeString": "SET_PANEL", "path": "Panels/Set"},
      {"panelTypeString": "ALERT_PANEL", "path": "Panels/Alert"},
      {"panelTypeString": "GAME_PANEL", "path": "Panels/Game"},
      {"panelTypeString": "GUIDE_PANEL", "path": "Panels/Guide"},
      {"panelTypeString": "GAME_PAUSE_PANEL", "path": "Panels/Missing"},
      {"panelTypeString": "HOME_PANEL", "path": "Panels/NoPanel"}]})");
    // Panels are parented to the object of this name, so it must exist before the first push.
    GameObject::Create("Canvas");
  }
  void TearDown() override {
    World::Reset();
    Resources::SetRoots({});
  }
  // Call this before the first GetInstance of a test, as the manager reads the list then; a later
  // call would not reach a manager that already exists.
  void WriteList(const std::string& text) {
    dir_.Write("Demo1_UIFramework/UIPanelType.json", text);
    Resources::UnloadUnused();
  }
  // The snapshot runs from the bottom of the stack to the top. The cast holds only because all
  // panels here are RecordingPanels, and an empty entry shows up as "null" instead of being
  // dereferenced.
  static std::vector<std::string> Labels(UIManager* m) {
    std::vector<std::string> out;
    for (BasePanel* p : m->StackSnapshot()) out.push_back(p ? static_cast<RecordingPanel*>(p)->label : "null");
    return out;
  }
  // The result is null while nothing is pushed, so callers that use its members must have pushed a
  // panel first.
  static RecordingPanel* Current(UIManager* m) { return static_cast<RecordingPanel*>(m->GetCurrentPanel()); }
  static bool Interactable(BasePanel* p) { return p->canvasGroupComponent()->interactable; }
  fr::test::TempDir dir_;
};

using Calls = std::vector<std::string>;
using T = UIPanelType;

TEST_F(UIManagerTest, PushPausesTheCoveredPanelAndBackResumesIt) {
  UIManager* m = UIManager::GetInstance();
  EXPECT_EQ(m->gameObject()->name(), "UIManager");
  m->PushPanel(T::STAGESELECT_PANEL);
  m->PushPanel(T::CAR_SELECT_PANEL);
  // The covered panel is paused before the new one enters.
  EXPECT_EQ(g_calls, (Calls{"Stage.Enter", "Stage.Pause", "Car.Enter"}));
  EXPECT_EQ(Labels(m), (std::vector<std::string>{"Stage", "Car"}));
  BasePanel* stage = m->StackSnapshot()[0];
  BasePanel* car = m->StackSnapshot()[1];
  EXPECT_FALSE(Interactable(stage));
  EXPECT_TRUE(stage->gameObject()->activeSelf());  // covered panels stay drawn
  EXPECT_TRUE(Interactable(car));
  EXPECT_EQ(car->transform()->parent(), GameObject::Find("Canvas")->transform());
  EXPECT_EQ(car->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(m->currentType, T::CAR_SELECT_PANEL);
  EXPECT_EQ(car->panelType, T::CAR_SELECT_PANEL);

  g_calls.clear();
  m->PushPanel(T::CAR_SELECT_PANEL);  // already on top: nothing at all
  EXPECT_TRUE(g_calls.empty());

  EXPECT_TRUE(m->BackToLastPanel());
  EXPECT_EQ(g_calls, (Calls{"Car.Exit", "Stage.Resume"}));
  // An exited panel is switched off but kept, which is why a later push can bring back the same
  // object.
  EXPECT_FALSE(car->gameObject()->activeSelf());
  EXPECT_TRUE(Interactable(stage));
  EXPECT_EQ(m->currentType, T::STAGESELECT_PANEL);
  g_calls.clear();
  EXPECT_FALSE(m->BackToLastPanel());  // one panel left: it stays
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Labels(m), (std::vector<std::string>{"Stage"}));

  // An exited panel is the same object the next time its type is pushed.
  m->PushPanel(T::CAR_SELECT_PANEL);
  EXPECT_EQ(m->GetCurrentPanel(), car);
  EXPECT_TRUE(car->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, TwoArgumentPushReplacesOrClears) {
  UIManager* m = UIManager::GetInstance();
  // The flag asks for a replacement, but with no panel to exit the call must not fail.
  m->PushPanel(T::QUEST_PANEL, true);  // empty stack: only a push
  EXPECT_EQ(g_calls, (Calls{"Quest.Enter"}));

  m->PushPanel(T::STAGESELECT_PANEL);
  m->PushPanel(T::CAR_SELECT_PANEL);
  g_calls.clear();
  m->PushPanel(T::GAME_PANEL, true);  // replace the top; the one beneath stays paused
  // Once Car is gone, Stage is the top that Game covers, so it gets a second Pause although it was
  // paused already.
  EXPECT_EQ(g_calls, (Calls{"Car.Exit", "Stage.Pause", "Game.Enter"}));
  EXPECT_EQ(Labels(m), (std::vector<std::string>{"Quest", "Stage", "Game"}));

  g_calls.clear();
  m->PushPanel(T::SET_PANEL, false);  // clear everything, top first
  // The stack is empty by the time Set enters, so no panel receives a Pause.
  EXPECT_EQ(g_calls, (Calls{"Game.Exit", "Stage.Exit", "Quest.Exit", "Set.Enter"}));
  EXPECT_EQ(Labels(m), (std::vector<std::string>{"Set"}));
}

TEST_F(UIManagerTest, ReplacingOntoThePanelBeneathWakesIt) {
  // Stage select, then its taxi button, then the top bar's stage tab: the garage goes and stage
  // select must take input again rather than stay paused under nothing.
  UIManager* m = UIManager::GetInstance();
  m->PushPanel(T::STAGESELECT_PANEL);
  m->PushPanel(T::CAR_SELECT_PANEL);
  g_calls.clear();
  m->PushPanel(T::STAGESELECT_PANEL, true);
  // With Car gone the wanted panel is already on top. It is resumed, not entered a second time,
  // and the stack stays one deep.
  EXPECT_EQ(g_calls, (Calls{"Car.Exit", "Stage.Resume"}));
  EXPECT_EQ(m->currentType, T::STAGESELECT_PANEL);
  EXPECT_TRUE(Interactable(m->GetCurrentPanel()));
  EXPECT_TRUE(m->CanTopClick());
}

TEST_F(UIManagerTest, TheTopBarStaysInFrontExceptUnderTheGuide) {
  UIManager* m = UIManager::GetInstance();
  GameObject* bar = GameObject::Create("TopBar", GameObject::Find("Canvas")->transform());
  bar->AddComponent<CanvasGroup>();
  auto* top = bar->AddComponent<RecordingPanel>();
  top->label = "Top";
  m->SetTopPanel(top);

  m->PushPanel(T::STAGESELECT_PANEL);
  EXPECT_EQ(g_calls, (Calls{"Stage.Enter", "Top.Resume"}));
  // The bar was the canvas's first child at index 0; Stage was added behind it, and the push then
  // moved the bar to the end.
  EXPECT_EQ(bar->transform()->GetSiblingIndex(), 1);
  m->PushPanel(T::GUIDE_PANEL);
  EXPECT_EQ(g_calls.back(), "Top.Pause");
  EXPECT_FALSE(Interactable(top));
  EXPECT_EQ(bar->transform()->GetSiblingIndex(), 1);  // the guide is drawn over the bar
  g_calls.clear();
  EXPECT_TRUE(m->BackToLastPanel());
  EXPECT_EQ(g_calls, (Calls{"Guide.Exit", "Stage.Resume"}));  // the bar is left as it is
  m->PushPanel(T::QUEST_PANEL);
  EXPECT_TRUE(Interactable(top));
  // The exited guide is still a child of the canvas, so the order is Stage, Guide, Quest and then
  // the bar, at index 3.
  EXPECT_EQ(bar->transform()->GetSiblingIndex(), 3);
}

TEST_F(UIManagerTest, TopBarClicksFollowTheCurrentPanel) {
  UIManager* m = UIManager::GetInstance();
  EXPECT_FALSE(m->CanTopClick());  // nothing pushed yet: the type reads as the alert
  struct Case {
    T type;
    bool modal;
    bool canClick;
  };
  // The stage, alert and set rows show what the type alone decides; the two quest rows differ only
  // in the modal flag, so there the panel itself decides.
  for (const Case& c : {Case{T::STAGESELECT_PANEL, false, true}, Case{T::SET_PANEL, false, false},
                        Case{T::ALERT_PANEL, false, false}, Case{T::QUEST_PANEL, false, true},
                        Case{T::QUEST_PANEL, true, false}, Case{T::CAR_SELECT_PANEL, true, false}}) {
    m->PushPanel(c.type, false);
    Current(m)->modal = c.modal;
    EXPECT_EQ(m->CanTopClick(), c.canClick) << UIPanelTypeName(c.type) << " modal " << c.modal;
    // The manager reuses panel objects, and the quest panel comes up in two rows, so the flag must
    // not stay set after its row.
    Current(m)->modal = false;
  }
}

TEST_F(UIManagerTest, BadTemplatesAndUnlistedTypesLogAndChangeNothing) {
  UIManager* m = UIManager::GetInstance();
  m->PushPanel(T::STAGESELECT_PANEL);
  LogCapture log;
  for (T t : {T::GAME_PAUSE_PANEL /* template missing */, T::HOME_PANEL /* no panel class */,
              T::WELCOME_PANEL /* not listed */}) {
    g_calls.clear();
    m->PushPanel(t);
    // Not even Stage.Pause may appear: the new panel has to be at hand before the current one is
    // touched, or a failed push would leave the user with a paused panel and nothing over it.
    EXPECT_TRUE(g_calls.empty()) << UIPanelTypeName(t);
    EXPECT_EQ(m->currentType, T::STAGESELECT_PANEL);
    EXPECT_TRUE(Interactable(m->GetCurrentPanel()));
  }
  EXPECT_NE(log.text().find("Panels/Missing"), std::string::npos);
  EXPECT_NE(log.text().find("has no panel class"), std::string::npos);
  EXPECT_NE(log.text().find("WELCOME_PANEL"), std::string::npos);
  EXPECT_EQ(Labels(m), (std::vector<std::string>{"Stage"}));
}

TEST_F(UIManagerTest, ABadRowOfThePanelListIsRefusedByNameAndTheRestWorks) {
  WriteList(R"({"infoList": [
      {"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Stage"},
      {"panelTypeString": "STAGE_SELECT", "path": "Panels/Car"},
      {"panelTypeString": "QUEST_PANEL"},
      {"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Quest"},
      {"panelTypeString": "SET_PANEL", "path": "Panels/Set", "panelType": 3}]})");
  LogCapture log;
  // The list is read inside this call, so the capture has to start before it. Rows are counted
  // from 0: row 1 has the unknown name and row 2 lacks a path.
  UIManager* m = UIManager::GetInstance();
  EXPECT_NE(log.text().find("row 1"), std::string::npos);
  EXPECT_NE(log.text().find("\"STAGE_SELECT\" is no panel type"), std::string::npos);
  EXPECT_NE(log.text().find("row 2"), std::string::npos);
  EXPECT_NE(log.text().find("STAGESELECT_PANEL is listed twice"), std::string::npos);
  // For a type listed twice the first row wins, so the path is not Panels/Quest.
  EXPECT_EQ(m->PathOf(T::STAGESELECT_PANEL), "Panels/Stage");
  EXPECT_EQ(m->PathOf(T::SET_PANEL), "Panels/Set");  // "panelType" in the file is not trusted
  // A refused row leaves its type without a path, which reads as an empty string.
  EXPECT_EQ(m->PathOf(T::QUEST_PANEL), "");
  m->PushPanel(T::SET_PANEL);
  EXPECT_EQ(Current(m)->label, "Set");
}

TEST_F(UIManagerTest, APanelListThatIsNotJsonLeavesAnEmptyList) {
  WriteList("{infoList: nope");
  LogCapture log;
  // A manager is still made from the broken list; each type is simply unlisted, so the push below
  // leaves the stack empty.
  UIManager* m = UIManager::GetInstance();
  EXPECT_NE(log.text().find("not JSON"), std::string::npos);
  m->PushPanel(T::STAGESELECT_PANEL);
  EXPECT_EQ(m->GetCurrentPanel(), nullptr);
}

TEST_F(UIManagerTest, EachSceneGetsItsOwnManagerAndDestroyedPanelsAreMadeAgain) {
  UIManager* m = UIManager::GetInstance();
  m->PushPanel(T::STAGESELECT_PANEL);
  m->PushPanel(T::CAR_SELECT_PANEL);
  BasePanel* car = m->GetCurrentPanel();
  m->BackToLastPanel();
  // Car has left the stack but is still remembered for its type. The step lets the destroy finish,
  // and the next push has to notice that and build a new panel; the old pointer must not be used
  // after this.
  Destroy(car->gameObject());
  World::Get().Step(0.02f);
  m->PushPanel(T::CAR_SELECT_PANEL);
  ASSERT_NE(m->GetCurrentPanel(), nullptr);
  EXPECT_EQ(Current(m)->label, "Car");

  Destroy(m->gameObject());
  World::Get().Step(0.02f);
  UIManager* fresh = UIManager::GetInstance();
  EXPECT_NE(fresh, nullptr);
  // A new object may land at the old address, so the empty stack and the starting type show that
  // it is fresh, not a comparison of pointers.
  EXPECT_TRUE(fresh->StackSnapshot().empty());
  EXPECT_EQ(fresh->currentType, T::ALERT_PANEL);
}

TEST_F(UIManagerTest, SwitchingSceneForgetsTheStackWithoutExitingPanels) {
  UIManager* m = UIManager::GetInstance();
  m->PushPanel(T::STAGESELECT_PANEL);
  g_calls.clear();
  // No Exit is sent to the pushed panel, and the type paths are dropped along with the stack, so
  // every type then reads as unlisted.
  m->RefreshDataOnSwitchScene();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(m->StackSnapshot().empty());
  EXPECT_EQ(m->PathOf(T::STAGESELECT_PANEL), "");
}

}  // namespace
