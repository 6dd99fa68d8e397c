/*
 * Drives the quest panel by touch through the real UI manager and checks rows, rewards, tabs and
 * navigation. The fixture writes JSON templates to a temporary folder, fills the quest table and
 * loads a profile with 1000 coins and 5 fuel. Tests then advance quests through the profile, open
 * the panel, tap buttons at their screen positions and step frames so that input and animations
 * take effect. Results are read from the panel, from the profile, and from told_, which records
 * what the delegate channel sent out. Quest progress made before Open or before a tab tap shows in
 * the list built afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "core/QuestProgress.h"
#include "flow/DelegateManager.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/UIQuestPanel.h"
#include "screens/UiQuestItem.h"
#include "ui/ListView.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

using test::Quest;
using PD = PlayerPersistentData;
// Quest states as the profile saves them. Lookups below pass -1 as the default, so a missing entry
// cannot pass for an unfinished quest.
constexpr int32_t kUnfinished = 0, kRecieved = 2;
using V = std::vector<std::string>;

// A plain panel: what the go buttons open.
std::string PlainPanel(const char* name) {
  return std::string(R"({"name": ")") + name + R"(", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup"}, {"type": "BasePanel"}]})";
}

// Builds one JSON node from a name, a position and a size. The text in more goes straight after
// the RectTransform entry, so it must begin with a comma, as kTappable and kText do; children is a
// comma-separated list without a leading one. Nothing is escaped, so names must hold no quotes.
std::string Box(const char* name, int x, int y, int w, int h, const std::string& more = "",
                const std::string& children = "", bool active = true) {
  std::string s = std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
                  R"(, "components": [{"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + ", " +
                  std::to_string(y) + "], \"sizeDelta\": [" + std::to_string(w) + ", " + std::to_string(h) + "]}" + more +
                  "]";
  // With no children the key is left out altogether.
  if (!children.empty()) s += R"(, "children": [)" + children + "]";
  return s + "}";
}
const std::string kTappable = R"(, {"type": "Image", "raycastTarget": true}, {"type": "Button"})";
const std::string kText = R"(, {"type": "Text"})";

// The row: a description, progress, icon, two reward slots, go and collect in one place.
std::string RowTemplate() {
  // Each slot is an image with its amount as a child, so hiding the slot hides the amount too.
  const std::string slots = Box("Reward0", -100, -50, 60, 60, R"(, {"type": "Image"})", Box("Amount", 60, 0, 100, 40, kText)) +
                            "," + Box("Reward1", 50, -50, 60, 60, R"(, {"type": "Image"})", Box("Amount", 60, 0, 100, 40, kText));
  // The collect button holds two markers, of which only Collect starts active. The panel code has
  // to swap them when the reward is taken.
  const std::string collect = Box("BtnCollect", 300, 0, 200, 120, kTappable,
                                  Box("Collect", 0, 0, 10, 10) + "," + Box("Collected", 0, 0, 10, 10, "", "", false));
  // The refs are paths from the row itself, so renaming a Box below means changing its ref here as
  // well.
  return R"({"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [860, 200]},
    {"type": "UiQuestItem", "descTxt": {"ref": "./Desc"}, "rateTxt": {"ref": "./Rate"}, "icon": {"ref": "./Icon"},
     "btnCollect": {"ref": "./BtnCollect"}, "btnGo": {"ref": "./BtnGo"},
     "goCollect": {"ref": "./BtnCollect/Collect"}, "goCollected": {"ref": "./BtnCollect/Collected"},
     "itemImg": [{"ref": "./Reward0"}, {"ref": "./Reward1"}],
     "itemTxt": [{"ref": "./Reward0/Amount"}, {"ref": "./Reward1/Amount"}]}],
    "children": [)" +
         Box("Desc", 0, 50, 400, 50, kText) + "," + Box("Rate", 0, 0, 200, 50, kText) + "," +
         Box("Icon", -350, 0, 150, 150, R"(, {"type": "Image"})") + "," + slots + "," +
         Box("BtnGo", 300, 0, 200, 120, kTappable) + "," + collect + "]}";
}

std::string PanelTemplate() {
  std::string slots;
  for (int i = 0; i < 3; ++i) {
    if (i) slots += ",";
    // The slots stand at x = -200, 0 and 200, so slot 1 is the middle one.
    slots += Box(("Slot" + std::to_string(i)).c_str(), -200 + 200 * i, 100, 150, 150, R"(, {"type": "Image"})",
                 Box("Amount", 0, -100, 200, 60, kText));
  }
  // The alert starts hidden. Its large image is a raycast target, which is what keeps taps from
  // the list and the collect-all button while it is up.
  const std::string alert = Box("Alert", 0, 0, 1080, 1920,
                                R"(, {"type": "Image", "raycastTarget": true})",
                                slots + "," + Box("BtnOk", 0, -300, 300, 120, kTappable) + "," +
                                    Box("BtnClose", 400, 400, 100, 100, kTappable),
                                false);
  // The content is anchored and pivoted at its top edge, so it grows downwards as rows are added.
  const std::string list = R"({"name": "List", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -150], "sizeDelta": [900, 1000]},
      {"type": "Image", "raycastTarget": true}, {"type": "ScrollRect"},
      {"type": "ListView", "_spacing": 10, "AnimationTime": 0.2}],
    "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "VerticalLayoutGroup", "childAlignment": 1}]}]}]})";
  // The alert comes last among the children so that it lies over the tabs, the list and the
  // collect-all button. The row template is named by the path under which SetUp writes Row.json.
  return R"({"name": "UIQuestPanel", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "CanvasGroup"},
    {"type": "UIQuestPanel", "btnDaily": {"ref": "./Tabs/BtnDaily"}, "btnMain": {"ref": "./Tabs/BtnMain"},
     "sv": {"ref": "./List"}, "content": {"ref": "./List/Viewport/Content"}, "questTemplate": "Rows/Row",
     "goAlert": {"ref": "./Alert"},
     "itemImg": [{"ref": "./Alert/Slot0"}, {"ref": "./Alert/Slot1"}, {"ref": "./Alert/Slot2"}],
     "itemTxt": [{"ref": "./Alert/Slot0/Amount"}, {"ref": "./Alert/Slot1/Amount"}, {"ref": "./Alert/Slot2/Amount"}],
     "btnCollectAll": {"ref": "./ColBtn"}, "btnAlertConfirm": {"ref": "./Alert/BtnOk"},
     "btnAlertClose": {"ref": "./Alert/BtnClose"},
     "dotMain": {"ref": "./Tabs/BtnMain/Dot"}, "dotDaily": {"ref": "./Tabs/BtnDaily/Dot"}}],
    "children": [)" +
         Box("Tabs", 0, 0, 0, 0, "",
             Box("BtnDaily", 0, 0, 260, 110, kTappable, Box("Dot", 100, 40, 40, 40, "", "", false)) + "," +
                 Box("BtnMain", 0, 0, 260, 110, kTappable, Box("Dot", 100, 40, 40, 40, "", "", false))) +
         "," + list + "," + Box("ColBtn", 0, -820, 400, 120, kTappable) + "," + alert + "]}";
}

// The quest panel on a 540 x 960 screen, from small templates, over a profile in a fresh store.
class UIQuestPanelTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Input::Reset();
    Screen::SetSize(540, 960);
    Canvas2D::Clear();
    Resources::SetRoots({dir_.path()});
    dir_.Write("Rows/Row.json", RowTemplate());
    dir_.Write("Demo1_UIFramework/Panels/Quest.json", PanelTemplate());
    dir_.Write("Demo1_UIFramework/Panels/Stage.json", PlainPanel("Stage"));
    dir_.Write("Demo1_UIFramework/Panels/Car.json", PlainPanel("Car"));
    // The paths here are relative to Demo1_UIFramework, where the three panel files were just
    // written.
    dir_.Write("Demo1_UIFramework/UIPanelType.json", R"({"infoList": [
      {"panelTypeString": "QUEST_PANEL", "path": "Panels/Quest"},
      {"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Stage"},
      {"panelTypeString": "CAR_SELECT_PANEL", "path": "Panels/Car"}]})");
    Resources::UnloadUnused();
    GameObject::Create("Canvas")->AddComponent<Canvas>();

    // Main: 1 (any stage), 2 after 1 (upgrade, coins and fuel), 3 (big cars), 6 with a goal the
    // game does not know. Daily: 101 (any stage), 102 after 101, 103 (small cars, fuel only).
    auto q = [](const char* id, const char* type, const char* goal, const char* reward, const char* front,
                const char* source) {
      // A goal reads as kind, which one, and how many: "3,1,5" is five of kind 3 with parameter 1,
      // and 0 as the parameter takes any. A reward is kind and amount, with several split by a
      // bar: "0,200|1,1" is 200 coins and 1 fuel. The front value is the quest that must be
      // finished first, or "0" for none.
      auto r = Quest(id, type, goal, reward);
      r->front = front;
      r->source = source;
      r->txt = "text " + std::string(id);
      r->icon = "quest_stage";
      return r;
    };
    SetTables({test::Car("0", 1)},
              {q("1", "0", "1,0,1", "0,300", "0", "1"), q("2", "0", "4,0,1", "0,200|1,1", "1", "2"),
               q("3", "0", "3,1,5", "0,500", "0", "3"), q("6", "0", "7,0,1", "0,999", "0", "1"),
               q("101", "1", "1,0,2", "0,200", "0", "1"), q("102", "1", "1,0,6", "0,400|1,1", "101", "1"),
               q("103", "1", "3,2,10", "1,2", "0", "1")},
              {}, {});
    PD& p = PD::Instance();
    p.PreLoad();
    p.Load();
    // Set after Load so that the loaded values do not replace them. The sums in the tests start
    // from these two numbers.
    p.SetCoins(1000);
    p.SetPower(5);
    DelegateManager::Clear();
    // Subscribed last, so told_ holds only what happens during the test. Anything other than
    // RefreshTopPanel is recorded as "tab".
    DelegateManager::Subscribe([this](Constant::DelegateType t, const std::string& param) {
      told_.push_back((t == Constant::DelegateType::RefreshTopPanel ? "redraw" : "tab") + param);
    });
  }
  void TearDown() override {
    // The subscriber captures this fixture, so it is dropped before anything else is torn down.
    DelegateManager::Clear();
    World::Reset();
    Input::Reset();
    Canvas2D::Clear();
    Resources::SetRoots({});
    GameDataTest::TearDown();
  }

  // Each frame is 0.02 s of game time, so 30 frames make 0.6 s. Input begins its frame before the
  // world steps, so the step sees that frame's touches.
  static void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      World::Get().Step(0.02f);
    }
  }
  // A finger on the middle of the button as it is on screen now.
  static void TapOn(Button* b) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(b, nullptr);
    // A frame passes first so that a layout or position changed just before is settled when the
    // bounds are read.
    Frames(1);
    const Rect r = b->GetComponent<RectTransform>()->screenBounds();
    const Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    // Press and release go into separate frames, as a real tap would. The point is not recomputed
    // in between.
    Input::Inject({InputEvent::Kind::TouchBegan, 0, at});
    Frames(1);
    Input::Inject({InputEvent::Kind::TouchEnded, 0, at});
    Frames(1);
  }

  // A tab tap, then the tabs' half-second move.
  static void TapTab(Button* tab) {
    TapOn(tab);
    // 0.6 s, a little longer than the move.
    Frames(30);
  }
  UIQuestPanel* Open() {
    UIManager::GetInstance()->PushPanel(UIPanelType::QUEST_PANEL);
    // 20 frames are 0.4 s, twice the list's AnimationTime of 0.2.
    Frames(20);  // rows grown in
    // The cast is unchecked: it relies on the panel just pushed being the current one.
    return static_cast<UIQuestPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  }
  static std::vector<std::string> Ids(UIQuestPanel* panel) {
    std::vector<std::string> ids;
    for (UiQuestItem* row : panel->Rows()) ids.push_back(row->questId());
    return ids;
  }
  // Gives null when the quest is not listed, so tests that use the result directly must know that
  // the row is there.
  static UiQuestItem* Row(UIQuestPanel* panel, const std::string& id) {
    for (UiQuestItem* row : panel->Rows())
      if (row->questId() == id) return row;
    return nullptr;
  }
  static bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const GameObject* g) { return g && g->activeSelf(); }
  PD& P() { return PD::Instance(); }
  // What the alert's three slots show: "" for a hidden slot, else its amount text.
  static std::vector<std::string> Slots(UIQuestPanel* panel) {
    std::vector<std::string> out;
    // A hidden slot reads as "" whatever text it still holds from an earlier alert.
    for (size_t i = 0; i < 3; ++i) out.push_back(Shown(panel->itemImg[i]) ? panel->itemTxt[i]->text() : "");
    return out;
  }
  // What the top bar was told: "tab1" (light the quest tab), "redraw" (counters).
  std::vector<std::string> told_;
  // What a run's end reports.
  void RunEnds(int stage, int bigCars = 0, int smallCars = 0) {
    // One run counts for every quest about stages, here 1, 101 and 102. Car counts are reported
    // even when they are 0, which adds nothing.
    P().TriggerQuest(1, stage, 1);
    P().TriggerQuest(3, 1, bigCars);
    P().TriggerQuest(3, 2, smallCars);
  }
};

TEST_F(UIQuestPanelTest, ListsTheTabsQuestsOnceTheirPredecessorIsDone) {
  UIQuestPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Ids(panel), (V{"1", "3"})) << "2 waits for 1; 6 has a goal the game does not know";
  EXPECT_FALSE(panel->BlocksTopBar());

  TapTab(panel->btnDaily);
  EXPECT_EQ(panel->type, 1);
  EXPECT_EQ(Ids(panel), (V{"101", "103"}));
  EXPECT_GT(panel->btnDaily->transform()->GetSiblingIndex(), panel->btnMain->transform()->GetSiblingIndex())
      << "the shown tab is drawn in front";

  RunEnds(1);  // finishes 1; 101 is at 1/2
  RunEnds(1);  // 101 finished
  TapTab(panel->btnMain);
  // Quest 2 appears although the reward of 1 has not been collected: finishing the predecessor is
  // enough.
  EXPECT_EQ(Ids(panel), (V{"1", "2", "3"}));
  TapTab(panel->btnDaily);
  EXPECT_EQ(Ids(panel), (V{"101", "102", "103"}));
  // Both runs count, including the first, when 101 was unfinished and 102 not yet listed. Progress
  // builds up while a quest is hidden.
  EXPECT_EQ(Row(panel, "102")->rateTxt->text(), "2/6");
  EXPECT_EQ(Row(panel, "102")->descTxt->text(), "text 102");
  // The unknown goal's saved state was left alone.
  EXPECT_EQ(P().QuestState().GetOr("6", -1), kUnfinished);
}

TEST_F(UIQuestPanelTest, RowsShowGoThenCollectThenCollected) {
  // Finishes quest 1 and brings quest 3 to 3 of 5, giving one row of each kind.
  RunEnds(1, 3);
  UIQuestPanel* panel = Open();
  EXPECT_EQ(told_, (V{"tab1"}));
  UiQuestItem* open = Row(panel, "3");
  UiQuestItem* done = Row(panel, "1");
  ASSERT_TRUE(open && done);
  EXPECT_EQ(open->rateTxt->text(), "3/5");
  EXPECT_TRUE(Shown(open->btnGo));
  EXPECT_FALSE(Shown(open->btnCollect));
  EXPECT_FALSE(Shown(done->btnGo));
  EXPECT_TRUE(Shown(done->btnCollect));
  EXPECT_TRUE(done->btnCollect->interactable);
  EXPECT_TRUE(Shown(done->goCollect));
  EXPECT_FALSE(Shown(done->goCollected));
  EXPECT_EQ(done->itemTxt[0]->text(), "X300");
  EXPECT_TRUE(Shown(done->itemImg[0]));
  EXPECT_FALSE(Shown(done->itemImg[1])) << "one reward, one slot";

  // Pays 300 on top of 1000. The row object stays the same afterwards, so the checks below go on
  // using it.
  TapOn(done->btnCollect);
  EXPECT_FLOAT_EQ(P().Coins(), 1300);
  EXPECT_EQ(P().QuestState().GetOr("1", -1), kRecieved);
  EXPECT_EQ(told_, (V{"tab1", "redraw"}));
  EXPECT_TRUE(Shown(done->btnCollect));
  EXPECT_FALSE(done->btnCollect->interactable);
  EXPECT_FALSE(Shown(done->goCollect));
  EXPECT_TRUE(Shown(done->goCollected));
  // The alert is up and modal: the top bar waits, the list under it takes no taps.
  EXPECT_TRUE(Shown(panel->goAlert));
  EXPECT_TRUE(panel->BlocksTopBar());
  // A reward of a single kind goes into the last slot, not the first.
  EXPECT_EQ(Slots(panel), (V{"", "", "X300"}));
  // Gives the next tap something to collect. Without a finished quest the coins would stay at 1300
  // even if the tap got through the alert.
  P().TriggerQuest(3, 1, 2);  // 3 reaches 5/5
  TapOn(panel->btnCollectAll);
  EXPECT_FLOAT_EQ(P().Coins(), 1300) << "the alert's veil takes the tap";
  TapOn(panel->btnAlertConfirm);
  EXPECT_FALSE(Shown(panel->goAlert));
  EXPECT_FALSE(panel->BlocksTopBar());
  TapOn(panel->btnCollectAll);
  // The same button now pays the 500 of quest 3: 1300 + 500 = 1800.
  EXPECT_FLOAT_EQ(P().Coins(), 1800);
  TapOn(panel->btnAlertConfirm);

  // The disabled button pays nothing more, and the payment was saved at once.
  TapOn(done->btnCollect);
  EXPECT_FLOAT_EQ(P().Coins(), 1800);
  // Calling the handler directly goes round the disabled button, so this shows that the row itself
  // refuses to pay twice.
  EXPECT_TRUE(done->OnClickCollect(true).empty());
  EXPECT_FALSE(Shown(panel->goAlert));
  // Reads the profile anew from the store, so the values come from what was saved and not from
  // memory.
  PD& again = Relaunch();
  EXPECT_FLOAT_EQ(again.Coins(), 1800);
  EXPECT_EQ(again.QuestState().GetOr("1", -1), kRecieved);
}

TEST_F(UIQuestPanelTest, CollectAllPaysOnlyFinishedRowsAndShowsTheSums) {
  // Main: 1 finished, 2 finished (listed after 1), 3 unfinished. Collect-all pays 1 and 2.
  RunEnds(1);
  // Meets the goal "4,0,1" of quest 2.
  P().TriggerQuest(4, 0, 1);
  UIQuestPanel* panel = Open();
  ASSERT_EQ(Ids(panel), (V{"1", "2", "3"}));
  EXPECT_TRUE(Shown(panel->dotMain)) << "quests wait on the main tab";
  EXPECT_FALSE(Shown(panel->dotDaily));
  TapOn(panel->btnCollectAll);
  EXPECT_FALSE(Shown(panel->dotMain));
  // 1000 + 300 + 200; the 500 of unfinished quest 3 is not in it.
  EXPECT_FLOAT_EQ(P().Coins(), 1500);
  EXPECT_EQ(P().Power(), 6) << "fuel from quests goes past the regeneration cap";
  EXPECT_EQ(P().QuestState().GetOr("3", -1), kUnfinished);
  ASSERT_TRUE(Shown(panel->goAlert));
  // Amounts of the same kind are added up over the rows: 300 + 200 coins in one slot, the single
  // fuel in the next.
  EXPECT_EQ(Slots(panel), (V{"X500", "X1", ""})) << "two kinds: coins in slot 0, fuel in slot 1";
  TapOn(panel->btnAlertClose);
  EXPECT_FALSE(Shown(panel->goAlert));

  // Nothing collectable now: no alert, nothing paid.
  TapOn(panel->btnCollectAll);
  EXPECT_FALSE(Shown(panel->goAlert));
  EXPECT_FLOAT_EQ(P().Coins(), 1500);

  // The daily tab: 101 finished and collected alone (coins, slot 2), 103 fuel only (slot 2).
  RunEnds(1, 0, 10);
  // With the run at the start of the test this makes three, so 101 is past its goal of 2 while 102
  // stands at 3 of 6 and stays uncollectable.
  RunEnds(1);
  TapTab(panel->btnDaily);
  ASSERT_EQ(Ids(panel), (V{"101", "102", "103"}));
  EXPECT_TRUE(Shown(panel->dotDaily));
  TapOn(Row(panel, "103")->btnCollect);
  EXPECT_EQ(Slots(panel), (V{"", "", "X2"}));
  // 6 from before plus the 2 of quest 103.
  EXPECT_EQ(P().Power(), 8);
  TapOn(panel->btnAlertConfirm);
  TapOn(panel->btnCollectAll);
  EXPECT_EQ(Slots(panel), (V{"", "", "X200"}));
  // Only 101 is left to pay: 1500 + 200. The dot goes out although 102 is still open, since it
  // marks rewards waiting and not unfinished quests.
  EXPECT_FLOAT_EQ(P().Coins(), 1700);
  EXPECT_FALSE(Shown(panel->dotDaily));
}

TEST_F(UIQuestPanelTest, LeavingOnTheDailyTabComesBackOnMainAndGoReplacesThePanel) {
  RunEnds(1);
  UIQuestPanel* panel = Open();
  TapTab(panel->btnDaily);
  // Tabs pressed in quick succession, while rows still grow in and the tabs still move, must
  // leave one clean list.
  panel->btnMain->Press();
  // Two frames are 0.04 s, well inside both the row animation and the tab move, so the next
  // presses interrupt them. The last press, on the daily tab, decides what is shown.
  Frames(2);
  panel->btnDaily->Press();
  panel->btnMain->Press();
  Frames(1);
  panel->btnDaily->Press();
  Frames(30);
  EXPECT_EQ(Ids(panel), (V{"101", "103"}));
  // Counts the children themselves, so rows left over from an interrupted fill would be caught
  // even if Rows() no longer listed them.
  EXPECT_EQ(panel->content->childCount(), 2);
  const Vector3 front = panel->btnDaily->transform()->localPosition();
  // The template puts both tabs at 0, 0, so these places come from the panel's own move and show
  // that it ended properly.
  EXPECT_NEAR(front.x, -366, 0.5f);
  EXPECT_NEAR(front.y, 564, 0.5f);
  EXPECT_NEAR(panel->btnMain->transform()->localPosition().x, -59, 0.5f);

  UIManager* ui = UIManager::GetInstance();
  TapOn(Row(panel, "103")->btnGo);  // source 1: the stage list
  EXPECT_EQ(ui->currentType, UIPanelType::STAGESELECT_PANEL);
  EXPECT_EQ(ui->StackSnapshot().size(), 1u) << "replaced, not stacked";
  EXPECT_FALSE(panel->gameObject()->activeSelf());

  // The push brings back the same panel object, so the old pointer is used on below. The type must
  // be 0 again, though it was left on the daily tab.
  ui->PushPanel(UIPanelType::QUEST_PANEL);
  Frames(20);
  EXPECT_EQ(panel->type, 0);
  EXPECT_EQ(Ids(panel), (V{"1", "2", "3"}));
  // The panel stays current, so row 2 can still be tapped afterwards.
  TapOn(Row(panel, "3")->btnGo);  // source 3: nothing to open
  EXPECT_EQ(ui->currentType, UIPanelType::QUEST_PANEL);
  P().QuestState().Set("1", kRecieved);
  TapOn(Row(panel, "2")->btnGo);  // source 2: the garage
  EXPECT_EQ(ui->currentType, UIPanelType::CAR_SELECT_PANEL);
  // The stage list opened earlier is still underneath; the garage took the place of the quest
  // panel above it.
  EXPECT_EQ(ui->StackSnapshot().size(), 2u);
}

}  // namespace
}  // namespace fr
