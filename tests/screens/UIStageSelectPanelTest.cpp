// The stage list panel built from a small template over small tables, driven through its
// buttons: what is offered, the order that lasts, the crush read-out and cooldown, the start
// checks and the one start per press, the stage card, and bad table or profile data.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ConfigLoader.h"
#include "core/Constant.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/DelegateManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/WallClock.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIStageDataPanel.h"
#include "screens/UIStageItem.h"
#include "screens/UIStagePanelAnim.h"
#include "screens/UIStageSelectPanel.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace fr;
using nlohmann::json;

namespace {
// The size is fixed at 200 by 200; the position matters for the wheel, its places and the card,
// which the animation tests measure.
json Rt(float x = 0, float y = 0) {
  return {{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {200, 200}}};
}
// Children default to an empty array, not null, so that a caller can append to or index into the
// result.
json Node(const std::string& name, json comps, json children = json::array()) {
  return {{"name", name}, {"components", std::move(comps)}, {"children", std::move(children)}};
}
json TextNode(const std::string& name) { return Node(name, {Rt(), {{"type", "Text"}}}); }
json ImageNode(const std::string& name) { return Node(name, {Rt(), {{"type", "Image"}}}); }

// Builds two nested nodes. The outer "PlaceN" carries the position, x = 100 * place, and the inner
// one, named with the bare number, carries the button and the UIStageItem. Tests rely on both:
// they read the place back from the inner name and compare the outer x. Without `side` the
// difficulty and icon nodes still exist but are not bound to the item.
json Item(int place, bool side) {
  json item = {{"type", "UIStageItem"}, {"index", {{"ref", "./Index"}}}, {"expendText", {{"ref", "./Cost"}}},
               {"lockMark", {{"ref", "./Lock"}}}};
  if (side) {
    item["difficultyText"] = {{"ref", "./Difficulty"}};
    item["imgIcon"] = {{"ref", "./Icon"}};
  }
  json button = Node(std::to_string(place), {Rt(), {{"type", "Image"}}, {{"type", "Button"}}, item},
                     {TextNode("Index"), TextNode("Cost"), TextNode("Difficulty"), ImageNode("Icon"),
                      Node("Lock", {Rt()})});
  // Index 4 is "Lock" in the child list just above, so a node inserted before it would be hidden
  // in its place. The mark starts inactive, which means a test that sees it active knows the code
  // switched it on.
  button["children"][4]["active"] = false;
  return Node("Place" + std::to_string(place), {Rt(100.0f * place, 50)}, {button});
}

// References beginning with "./" are resolved from the node that holds the component, while those
// beginning with "Canvas/" name a path from the scene's root. The second kind depends on the
// object called "Canvas" that SetUp creates and on the panel keeping the name given here.
json PanelTemplate() {
  // The guest marks C0 to C2 and the cost marks F0 to F2 are made once as nodes and listed once
  // more as references. Three of each is the most the card can draw.
  json marks = json::array();
  json customers = json::array(), cosrs = json::array();
  for (int i = 0; i < 3; ++i) {
    marks.push_back(ImageNode("C" + std::to_string(i)));
    marks.push_back(ImageNode("F" + std::to_string(i)));
    customers.push_back({{"ref", "./C" + std::to_string(i)}});
    cosrs.push_back({{"ref", "./F" + std::to_string(i)}});
  }
  // Play has no onClick entry, unlike Close and Taxi: the panel reaches it through playGameBtn and
  // attaches its own listener.
  json card = Node("Card",
                   {Rt(864, 0),
                    {{"type", "UIStageDataPanel"}, {"txtDiffyTitle", {{"ref", "./Title"}}}, {"txtDesc", {{"ref", "./Desc"}}},
                     {"difficulry_Con", {{"ref", "./Diff"}}}, {"imgTarget", {{"ref", "./Target"}}},
                     {"customers", customers}, {"cosrs", cosrs}}},
                   {TextNode("Title"), TextNode("Desc"), TextNode("Diff"), ImageNode("Target"),
                    Node("Reward0", {Rt()}, {TextNode("txt")}), Node("Reward1", {Rt()}, {TextNode("txt")}),
                    Node("Play", {Rt(), {{"type", "Image"}}, {{"type", "Button"}}}),
                    // Bound in the template by name, as the shipped one is.
                    Node("Close", {Rt(), {{"type", "Image"}}, {{"type", "Button"}, {"onClick", {{{"target", {{"ref", "Canvas/UIStageSelectPanel"}}}, {"method", "StageDataPanelBackClick"}}}}}}),
                    Node("Taxi", {Rt(), {{"type", "Image"}}, {{"type", "Button"}, {"onClick", {{{"target", {{"ref", "Canvas/UIStageSelectPanel"}}}, {"method", "TaxiBtnClick"}}}}}})});
  // The marks have to be direct children of the card, since customers and cosrs refer to them as
  // "./C0" and the like.
  for (auto& m : marks) card["children"].push_back(m);
  json places = json::array();
  for (int i = 0; i < 5; ++i) places.push_back({{"ref", "./Place" + std::to_string(i)}});
  json wheel = Node("Wheel", {Rt(0, 40), {{"type", "UIStagePanelAnim"}, {"stageItemArr", places},
                                         {"DataPanel", {{"ref", "Canvas/UIStageSelectPanel/Card"}}},
                                         {"image", {{"ref", "./Dim"}}}}},
                    {ImageNode("Dim"), Node("qiu", {Rt()}), Item(0, false), Item(1, true), Item(2, true), Item(3, true),
                     Item(4, false)});
  // Wheel child 6 is Place4, after Dim, qiu and places 0 to 3, and its child 0 is the button named
  // "4". That puts the text at Wheel/Place4/4/Readout, the path textCrysh uses below; changing the
  // order of the wheel's children breaks the link.
  wheel["children"][6]["children"][0]["children"].push_back(TextNode("Readout"));
  // The wiring fixes the roles of the wheel's places: 0 is the main mission, 1 to 3 are the side
  // missions and 4 is the crush stage.
  return Node("UIStageSelectPanel",
              {Rt(),
               {{"type", "CanvasGroup"}},
               {{"type", "UIStageSelectPanel"},
                {"playGameBtn", {{"ref", "./Card/Play"}}},
                {"stageMainItem", {{"ref", "./Wheel/Place0/0"}}},
                {"stageCryshItem", {{"ref", "./Wheel/Place4/4"}}},
                {"zStageItems", {{{"ref", "./Wheel/Place1/1"}}, {{"ref", "./Wheel/Place2/2"}}, {{"ref", "./Wheel/Place3/3"}}}},
                {"stageDataPanel", {{"ref", "./Card"}}},
                {"stagePanelAnim", {{"ref", "./Wheel"}}},
                {"qiu", {{"ref", "./Wheel/qiu"}}},
                {"textCrysh", {{"ref", "./Wheel/Place4/4/Readout"}}},
                {"hint", {{"ref", "./Hint"}}}}},
              {wheel, card, TextNode("Hint")});
}

// Makes one table row with every value as text, as the table holds them. In these tests type "1"
// is a main mission, "2" a side mission and "3" the crush stage. The defaults give a cost of one
// fuel, two guests and a reward of 250 coins plus 1 fuel.
std::shared_ptr<ConfigStage> Stage(const std::string& id, const std::string& type, const std::string& map,
                                   const std::string& expend = "1", const std::string& difficulty = "0") {
  auto s = std::make_shared<ConfigStage>();
  s->id = id;
  s->type = type;
  s->map = map;
  s->expend = expend;
  s->difficulty = difficulty;
  s->name = "Stage " + id;
  s->txt = "About " + id;
  s->icon = "stage_" + map + ".png";
  s->guest_num = "2";
  s->guest1_goal_pic = "dest_pier";
  s->reward = "0:250|1:1";
  return s;
}

class StageSelectPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    // The sink keeps each line for Logged, so a test can check a warning while stderr is silent.
    logId_ = Log::AddSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
    World::Reset();
    Constant::isDebug = false;
    // The clock stands still unless a test moves now_, so a countdown can be compared to the exact
    // second. The override reads now_ on each call, which lets a later change take effect at once.
    now_ = std::chrono::system_clock::time_point{} + std::chrono::seconds(1'800'000'000);
    WallClock::Override() = [this] { return now_; };
    // The store lives in the temporary folder and is opened before the profile is loaded, so
    // nothing of an earlier test's profile is found.
    ASSERT_TRUE(Prefs::Open(dir_.Join("data")));
    EncryptedPrefs::ResetCache();
    GlobalStaticData::ResetStatics();
    PlayerPersistentData::DestroyInstance();
    Resources::SetRoots({dir_.path()});
    dir_.Write("Demo1_UIFramework/UIPanelType.json",
               R"({"infoList": [{"panelTypeString": "STAGESELECT_PANEL", "path": "Panels/Stage"},
                                {"panelTypeString": "CAR_SELECT_PANEL", "path": "Panels/Car"}]})");
    dir_.Write("Demo1_UIFramework/Panels/Car.json",
               R"({"name": "Car", "components": [{"type": "CanvasGroup"}, {"type": "BasePanel"}]})");
    dir_.Write("Demo1_UIFramework/Panels/Stage.json", PanelTemplate().dump());
    for (const char* scene : {"Splash", "harbor", "hills"}) dir_.Write(std::string("Scenes/") + scene + ".json", R"({"objects": []})");
    // Table order on purpose differs from id order; "moon" has no scene in this build.
    ConfigLoader::FillLookupTables(
        {{"ConfigCar.msconfig", {}},
         {"ConfigQuest.msconfig", {}},
         {"ConfigStage.msconfig",
          {Stage("10000", "0", "harbor", "0", ""), Stage("1", "1", "harbor"), Stage("3", "1", "hills", "2"),
           Stage("2", "1", "hills"), Stage("101", "2", "harbor", "1", "0"), Stage("102", "2", "hills", "2", "2"),
           Stage("103", "2", "moon", "1", "1"), Stage("104", "2", "harbor", "1", "1"),
           Stage("105", "2", "hills", "1", "2"), Stage("10001", "3", "hills", "0", "2")}},
         {"ConfigNpcLine.msconfig", {}}});
    PlayerPersistentData::Instance().Load();
    PlayerPersistentData::Instance().SetPower(3);
    // Alerts are recorded by text alone; the callback that comes with them is dropped and never
    // run.
    GlobalStaticData::SetAlertHandler([this](const std::string& msg, std::function<void()>) { alerts_.push_back(msg); });
    GlobalStaticData::SetAnalyticsHandler(
        [this](const std::string& name, const std::map<std::string, std::string>& data) {
          // The value is expected under a key equal to the event's own name, giving for example
          // "mission_enter_1=1". A missing key shows as "?", so a wrongly filled event fails the
          // comparison instead of throwing from at().
          events_.push_back(name + (data.count(name) ? "=" + data.at(name) : std::string("?")));
        });
    GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    World::Reset();
    // One test subscribes with a lambda that refers to its local vector, so the subscription must
    // not outlive that test.
    DelegateManager::Clear();
    PlayerPersistentData::DestroyInstance();
    GlobalStaticData::ResetStatics();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
    // The override and the log sink both capture this fixture; they are taken away here because a
    // later clock read or log line would reach a destroyed object.
    WallClock::Override() = nullptr;
    Resources::SetRoots({});
    Log::RemoveSink(logId_);
    Log::SetStderr(true);
  }

  UIStageSelectPanel* Open() {
    UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
    auto* p = dynamic_cast<UIStageSelectPanel*>(UIManager::GetInstance()->GetCurrentPanel());
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void. On a
    // null panel the test goes on and the caller gets the null pointer.
    EXPECT_NE(p, nullptr);
    Step(1);
    return p;
  }
  // Leaves the panel and comes back, as the top bar's buttons do.
  void Reenter(UIStageSelectPanel* p) {
    // Calls the two hooks directly, so the panel stack is untouched and no frame runs in between.
    p->OnExit();
    p->OnEnter();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  }
  void Advance(int seconds) {
    // Moves both kinds of time: the wall clock jumps at once, then 50 frames of 0.02 s per second
    // let the panel notice it. Changing now_ alone would leave the texts as they were until frames
    // run.
    now_ += std::chrono::seconds(seconds);
    Step(seconds * 50);
  }
  // Buttons without a stage are switched off and skipped here, so the result can be shorter than
  // three. The order is that of the buttons.
  static std::vector<std::string> SideIds(UIStageSelectPanel* p) {
    std::vector<std::string> ids;
    for (const auto& r : p->zStageItems)
      if (r->gameObject()->activeSelf()) ids.push_back(*r->stageConfig->id);
    return ids;
  }
  static void Press(UIStageItem* item) { item->button()->Press(); }
  static void Play(UIStageSelectPanel* p) { p->playGameBtn->Press(); }
  bool Logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int64_t Now() const { return WallClock::TimeStamp(true); }

  test::TempDir dir_;
  std::chrono::system_clock::time_point now_;
  std::vector<std::string> alerts_, events_, log_;
  int logId_ = 0;
};
}  // namespace

TEST_F(StageSelectPanelTest, OffersTheNextMainMissionAndKeepsTheSideOrderUntilItIsCleared) {
  auto& proc = PlayerPersistentData::Instance().StageProc();
  // With stage 1 won, the next main mission is the first type "1" row without a win, which the
  // table order makes stage 3.
  proc.Set("1", 1);
  std::vector<std::string> topBar;
  // Subscribed before Open, since the first message is sent while the panel is being entered.
  DelegateManager::Subscribe([&](Constant::DelegateType type, const std::string& param) {
    if (type == Constant::DelegateType::RefreshTopPanelBtn) topBar.push_back(param);
  });
  UIStageSelectPanel* p = Open();
  EXPECT_EQ(topBar, (std::vector<std::string>{"0"}));  // the top bar raises its stage tab
  // A screen over the list (the garage from the card raises its own tab) left with the back
  // key: the list's tab comes up again.
  UIManager::GetInstance()->PushPanel(UIPanelType::CAR_SELECT_PANEL);
  UIManager::GetInstance()->BackToLastPanel();
  EXPECT_EQ(topBar, (std::vector<std::string>{"0", "0"}));
  // Stage 3 comes before 2 in the table: it is the next main mission.
  ASSERT_TRUE(p->stageMainItem->gameObject()->activeSelf());
  EXPECT_EQ(p->stageMainItem->index->text(), "3");
  EXPECT_EQ(p->stageMainItem->expendText->text(), "2");

  // Five side missions, three buttons: the first three of the stored order, scaled up.
  ASSERT_EQ(GlobalStaticData::randomQuestList.size(), 5u);
  // Copied and not referenced, because the stored list is cleared and drawn again further down.
  const std::vector<std::string> first(GlobalStaticData::randomQuestList.begin(), GlobalStaticData::randomQuestList.begin() + 3);
  EXPECT_EQ(SideIds(p), first);
  // The template sets no scale, so 1.2 can come only from the panel's code.
  EXPECT_FLOAT_EQ(p->zStageItems[0]->transform()->localScale().x, 1.2f);
  for (int visit = 0; visit < 4; ++visit) {
    Reenter(p);
    EXPECT_EQ(SideIds(p), first) << "visit " << visit;
  }
  // A side mission won clears the list; the next visit draws again from all five.
  GlobalStaticData::randomQuestList.clear();
  Reenter(p);
  EXPECT_EQ(GlobalStaticData::randomQuestList.size(), 5u);

  // A side button shows its difficulty and picture; the main button does not take them.
  UIStageItem* side = p->zStageItems[0].get();
  const std::string id = *side->stageConfig->id;
  const std::string diff = *side->stageConfig->difficulty;
  // The difficulty text is an index into two parallel lists, one of names and one of icons. A "2",
  // for example, picks entry 2 in both.
  EXPECT_EQ(side->difficultyText->text(), Constant::stageDifficultName[static_cast<size_t>(std::stoi(diff))]);
  EXPECT_EQ(side->gameObject()->GetComponent<Image>()->sprite()->name(),
            "Icons/" + Constant::stageDifficultIcon[static_cast<size_t>(std::stoi(diff))]);
  // The table's icon loses its extension on the way: "stage_harbor.png" is looked up as
  // "Icons/stage/stage_harbor".
  EXPECT_EQ(side->imgIcon->sprite()->name(), "Icons/stage/stage_" + *side->stageConfig->map);

  // Every main mission won: no main button.
  proc.Set("3", 1);
  // Stages 1, 3 and 2 are now all won. Stage 10000 has no win either, but its type is "0", so it
  // does not count as a main mission still to be offered.
  proc.Set("2", 1);
  Reenter(p);
  EXPECT_FALSE(p->stageMainItem->gameObject()->activeSelf());
}

TEST_F(StageSelectPanelTest, TheCrushReadoutFollowsTheClockAndTheCooldownRefusesAStart) {
  auto& profile = PlayerPersistentData::Instance();
  // The cooldown is three hours, 10800 s. One second gone leaves 10799 s, which reads 2:59:59; the
  // three seconds added below leave 10796 s, or 2:59:56.
  profile.SetLastCryshTime(Now() - 1);  // a crush run started a second ago
  UIStageSelectPanel* p = Open();
  EXPECT_EQ(p->textCrysh->text(), "2:59:59");
  EXPECT_TRUE(p->stageCryshItem->lockMark->activeSelf());
  Advance(1);
  EXPECT_EQ(p->textCrysh->text(), "2:59:58");
  Advance(2);
  EXPECT_EQ(p->textCrysh->text(), "2:59:56");

  Press(p->stageCryshItem.get());
  EXPECT_TRUE(GlobalStaticData::IsCrysh());
  // Choosing the crush stage is allowed during the cooldown; it is the start that is refused,
  // before a scene is set or an event is sent.
  Play(p);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "2:59:56  left until the next opening.");
  EXPECT_EQ(GlobalStaticData::curSceneName, "");
  EXPECT_TRUE(events_.empty());

  // One second short of three hours: still closed; at three hours it opens.
  now_ += std::chrono::seconds(10800 - 5);
  // Four seconds had passed, so adding 10795 makes 10799 and leaves one. These 60 frames refresh
  // the text without moving the clock any further.
  Step(60);
  EXPECT_EQ(p->textCrysh->text(), "0:00:01");
  Play(p);
  EXPECT_EQ(alerts_.size(), 2u);
  // The limit itself counts as open: at exactly 10800 s the lock goes and the start is accepted.
  Advance(1);
  EXPECT_EQ(p->textCrysh->text(), "1/1");
  EXPECT_FALSE(p->stageCryshItem->lockMark->activeSelf());
  Play(p);
  EXPECT_EQ(alerts_.size(), 2u);
  // A start writes the current time as the new last run, so the next cooldown begins here.
  EXPECT_EQ(profile.LastCryshTime(), Now());
  EXPECT_EQ(GlobalStaticData::curSceneName, "hills");
  EXPECT_EQ(events_, (std::vector<std::string>{"submission_enter_10001=1"}));
  Step(1);
  // The stage is not loaded directly. Splash comes up first, with curSceneName telling where to go
  // next.
  EXPECT_EQ(SceneManager::activeSceneName(), "Splash");
}

TEST_F(StageSelectPanelTest, PlayChecksTheChoiceAndTheFuelAndStartsOncePerPress) {
  UIStageSelectPanel* p = Open();
  for (int i = 0; i < 3; ++i) Reenter(p);  // listeners are replaced, not piled up
  // The panel has been entered four times by now. Listeners left over from earlier visits would
  // turn this one press into several alerts, which the exact comparison below would catch.
  Play(p);
  PlayerPersistentData::Instance().SetPower(0);
  // Choosing a stage needs no fuel; the check comes with Play, so curStageConfig is set even at
  // zero power.
  Press(p->stageMainItem.get());
  ASSERT_NE(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_EQ(*GlobalStaticData::curStageConfig->id, "1");
  EXPECT_EQ(GlobalStaticData::stageLevel, 1);
  Play(p);
  EXPECT_EQ(alerts_, (std::vector<std::string>{"Please choose a stage first.", "Not enough fuel,5 minute Recovery 1 Point."}));
  EXPECT_TRUE(events_.empty());

  // Exactly the stage's cost of 1, the smallest amount that must be accepted.
  PlayerPersistentData::Instance().SetPower(1);
  Play(p);
  // No frame runs between the two presses, so the scene is still the old one and the panel itself
  // has to ignore the repeat.
  Play(p);  // a second press before the scene changes does nothing more
  EXPECT_EQ(events_, (std::vector<std::string>{"mission_enter_1=1"}));
  EXPECT_EQ(GlobalStaticData::curSceneName, "harbor");
  EXPECT_EQ(PlayerPersistentData::Instance().Power(), 1);  // the HUD takes the fuel, not this screen
  EXPECT_EQ(alerts_.size(), 2u);
  Step(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Splash");
}

TEST_F(StageSelectPanelTest, TheCardShowsTheChosenStageAndClosingItClearsTheChoice) {
  UIStageSelectPanel* p = Open();
  UIStageItem* side = p->zStageItems[1].get();
  // The side missions are drawn at random and stage 103, on the missing map, may be among them. It
  // is the one such row, so if button 1 is locked, button 2 is not.
  if (side->locked()) side = p->zStageItems[2].get();
  Press(side);
  // 80 frames are 1.6 s, enough for the card and the wheel to come to rest before positions are
  // compared.
  Step(80);
  UIStageDataPanel* card = p->stageDataPanel.get();
  // A reference reached through curStageConfig, so it is read just up to the close button, which
  // clears that pointer.
  const auto& s = *GlobalStaticData::curStageConfig;
  EXPECT_EQ(card->txtDiffyTitle->text(), *s.name);
  EXPECT_EQ(card->txtDesc->text(), *s.txt);
  EXPECT_EQ(card->imgTarget->sprite()->name(), "Icons/stage/dest_pier");
  EXPECT_TRUE(card->customers[1]->enabled());
  // Each test stage has two guests: marks 0 and 1 are on and mark 2 is off.
  EXPECT_FALSE(card->customers[2]->enabled());
  const int cost = std::stoi(*s.expend);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(card->cosrs[static_cast<size_t>(i)]->enabled(), i < cost) << i;
  Transform* r0 = card->transform()->Find("Reward0");
  EXPECT_TRUE(r0->gameObject()->activeSelf());
  EXPECT_EQ(r0->Find("txt")->gameObject()->GetComponent<Text>()->text(), "250");
  EXPECT_TRUE(card->transform()->Find("Reward1")->gameObject()->activeSelf());
  EXPECT_FALSE(p->hint->activeSelf());
  // The card is in, the wheel turned for the button's place.
  const int chosen = std::stoi(side->gameObject()->name());
  EXPECT_NEAR(card->transform()->localPosition().x, UIStagePanelAnim::CardShownPos().x, 0.5f);
  EXPECT_EQ(p->stagePanelAnim->chosen(), chosen);

  // The card's close button, bound in the template.
  card->transform()->Find("Close")->gameObject()->GetComponent<Button>()->Press();
  Step(80);
  EXPECT_EQ(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_NEAR(card->transform()->localPosition().x, UIStagePanelAnim::CardHiddenPos().x, 0.5f);
  EXPECT_NEAR(side->transform()->parent()->localPosition().x, 100.0f * chosen, 0.5f);  // back in its place
  EXPECT_TRUE(p->hint->activeSelf());

  // The garage button puts the car screen on top; the list stays beneath, paused.
  card->transform()->Find("Taxi")->gameObject()->GetComponent<Button>()->Press();
  const auto stack = UIManager::GetInstance()->StackSnapshot();
  // The snapshot runs from the bottom of the stack to the top.
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[0], p);
  EXPECT_EQ(stack[1]->panelType, UIPanelType::CAR_SELECT_PANEL);
}

TEST_F(StageSelectPanelTest, AStageOnAMissingMapIsLockedAndAProfileStageMissingFromTheTableIsKept) {
  PlayerPersistentData::Instance().StageProc().Set("77", 1);  // a stage an older table had
  // A stored list that is not empty is used as it is, with no new draw. 999 is not in the table,
  // so it takes no button and 104 moves up to the third one.
  GlobalStaticData::randomQuestList = {"103", "101", "999", "104"};
  UIStageSelectPanel* p = Open();
  EXPECT_EQ(SideIds(p), (std::vector<std::string>{"103", "101", "104"}));
  UIStageItem* moon = p->zStageItems[0].get();
  // An unplayable stage keeps its button and shows a lock, unlike an unknown id, which is passed
  // over.
  EXPECT_TRUE(moon->locked());
  EXPECT_TRUE(moon->lockMark->activeSelf());
  EXPECT_FALSE(p->zStageItems[1]->locked());
  EXPECT_TRUE(Logged("stage 103 plays on map \"moon\""));
  EXPECT_TRUE(Logged("side mission 999"));
  EXPECT_TRUE(Logged("progress for stage 77"));
  Press(moon);
  // A locked button explains itself but must not become the choice, or Play could go on to a map
  // without a scene.
  EXPECT_EQ(GlobalStaticData::curStageConfig, nullptr);
  EXPECT_EQ(alerts_, (std::vector<std::string>{"This stage is not available in this version."}));
  // Nothing of the profile was dropped or rewritten.
  EXPECT_EQ(PlayerPersistentData::Instance().StageProc().GetOr("77", -1), 1);
  // The unknown 999 is still in the stored list: skipping an id for display must not remove it
  // from the saved data.
  EXPECT_EQ(GlobalStaticData::randomQuestList, (std::vector<std::string>{"103", "101", "999", "104"}));
}

TEST_F(StageSelectPanelTest, DebugModeOffersStage111AndSkipsFuelAndCooldown) {
  Constant::isDebug = true;
  // Replaces the tables from SetUp. Stage 1 comes first and is not won, so outside debug mode it
  // would be offered instead of 111.
  ConfigLoader::FillLookupTables({{"ConfigCar.msconfig", {}},
                                  {"ConfigQuest.msconfig", {}},
                                  {"ConfigStage.msconfig", {Stage("1", "1", "harbor"), Stage("111", "1", "hills"),
                                                            Stage("10001", "3", "hills", "0", "2")}},
                                  {"ConfigNpcLine.msconfig", {}}});
  PlayerPersistentData::Instance().SetPower(0);
  // A crush run started this very second leaves the full three hours to wait, yet the start below
  // must go through without an alert.
  PlayerPersistentData::Instance().SetLastCryshTime(Now());
  UIStageSelectPanel* p = Open();
  EXPECT_EQ(p->stageMainItem->index->text(), "111");
  Press(p->stageCryshItem.get());
  Play(p);
  EXPECT_TRUE(alerts_.empty());
  EXPECT_EQ(GlobalStaticData::curSceneName, "hills");
  Constant::isDebug = false;
}

TEST_F(StageSelectPanelTest, EveryWheelPlaceComesRoundToTheLeftOfTheWheelBesideTheCard) {
  UIStageSelectPanel* p = Open();
  UIStagePanelAnim* anim = p->stagePanelAnim.get();
  Transform* wheel = anim->transform();
  for (int place = 0; place < UIStagePanelAnim::kPlaces; ++place) {
    SCOPED_TRACE("place " + std::to_string(place));
    // Each place is chosen while the one before is still out, so the loop also covers going
    // straight from one stage to another without closing the card.
    anim->PlaySelectAnim(place);
    Step(80);
    EXPECT_FALSE(wheel->FindChild("qiu")->gameObject()->activeSelf());
    // Where the chosen button sits in the panel, measured from the wheel's middle.
    Transform* chosen = anim->stageItemArr[static_cast<size_t>(place)]->transform();
    // Taken into the panel's space and measured from the wheel's middle, so neither the wheel's
    // turn nor its offset of (0, 40) affects the reading. A negative x is to the left, and y near
    // 0 is level with the middle.
    const Vector3 at = wheel->parent()->InverseTransformPoint(chosen->position()) - wheel->localPosition();
    EXPECT_LT(at.x, -330.0f);
    EXPECT_LT(std::abs(at.y), 40.0f);
    // It stays upright while the wheel has turned.
    EXPECT_NEAR(chosen->rotation().eulerAngles().z, 0.0f, 0.5f);
    // The others are back in their places (or on their way there): none is left pushed out.
    for (int other = 0; other < UIStagePanelAnim::kPlaces; ++other) {
      if (other == place) continue;
      // Local positions do not change with the wheel's turn, so an unchosen place still reads its
      // template value, for example 300 for place 3.
      EXPECT_NEAR(anim->stageItemArr[static_cast<size_t>(other)]->transform()->localPosition().x, 100.0f * other, 0.5f);
    }
  }
  anim->HidStageDataPanel();
  Step(80);
  EXPECT_TRUE(wheel->FindChild("qiu")->gameObject()->activeSelf());
  // Closing also turns the wheel back to zero, whichever place was chosen last.
  EXPECT_NEAR(wheel->localEulerAngles().z, 0.0f, 0.5f);
  // A place the wheel does not have is refused, not guessed at.
  anim->PlaySelectAnim(5);
  anim->PlaySelectAnim(-1);
  // With places 0 to 4, both 5 and -1 are out of range. chosen() stays at -1, its value for no
  // choice, after the card was hidden above.
  EXPECT_EQ(anim->chosen(), -1);
  EXPECT_TRUE(Logged("no button at place 5"));
}

TEST_F(StageSelectPanelTest, TheCardShowsOnlyTheRewardsAndMarksTheStageHas) {
  UIStageSelectPanel* p = Open();
  UIStageDataPanel* card = p->stageDataPanel.get();
  // Folds visibility and text into one string, so a case can state "hidden" or the amount in the
  // same column.
  auto rewardText = [&](const char* group) -> std::string {
    Transform* g = card->transform()->Find(group);
    if (!g->gameObject()->activeSelf()) return "hidden";
    return g->Find("txt")->gameObject()->GetComponent<Text>()->text();
  };
  // The first three fields go into the stage as table text; the rest is what the card should show
  // for it.
  struct Case {
    std::string reward, guests, expend;
    std::string coins, fuel;
    int drawnGuests, drawnCost;
  };
  const std::vector<Case> cases = {
      {"0:150", "1", "1", "150", "hidden", 1, 1},
      {"1:2", "3", "2", "hidden", "2", 3, 2},
      {"", "0", "0", "hidden", "hidden", 0, 0},
      {"0:300|junk|7:9|1:1", "2", "5", "300", "1", 2, 3},  // bad entries left out, marks capped by the card
      {"0:80", "two", "-1", "80", "hidden", 0, 0},
  };
  // One card takes all the cases in turn, so leftovers would show as well: the first case shows
  // coins, and the second, with "1:2", has to hide them and show 2 fuel.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reward + " / " + c.guests + " / " + c.expend);
    auto s = Stage("9", "2", "harbor", c.expend);
    s->reward = c.reward;
    s->guest_num = c.guests;
    card->InitStageData(s);
    EXPECT_EQ(rewardText("Reward0"), c.coins);
    EXPECT_EQ(rewardText("Reward1"), c.fuel);
    int guests = 0, cost = 0;
    // The marks are counted, not told apart. A cost of 5 gives 3, since the card has no more,
    // while "two" and "-1" give 0.
    for (const auto& m : card->customers) guests += m->enabled() ? 1 : 0;
    for (const auto& m : card->cosrs) cost += m->enabled() ? 1 : 0;
    EXPECT_EQ(guests, c.drawnGuests);
    EXPECT_EQ(cost, c.drawnCost);
  }
  EXPECT_TRUE(Logged("reward entry \"junk\""));
  EXPECT_TRUE(Logged("reward entry \"7:9\""));
}

TEST_F(StageSelectPanelTest, ARefilledButtonOrCardKeepsNothingOfTheStageShownBefore) {
  UIStageSelectPanel* p = Open();
  UIStageItem* side = p->zStageItems[0].get();
  UIStageDataPanel* card = p->stageDataPanel.get();
  // A valid difficulty comes first, so that there is a name and an icon which the bad values have
  // to replace.
  side->OnSetStageData(Stage("7", "2", "harbor", "1", "2"));
  card->InitStageData(Stage("7", "2", "harbor", "1", "2"));
  EXPECT_EQ(side->difficultyText->text(), "Crazy");
  EXPECT_EQ(card->difficulry_Con->text(), "Crazy");
  // "9" is a number with no entry in the lists and "" is no number at all. Both must end the same
  // way, with an empty name and the easy icon, and neither may throw or read past the lists.
  for (const char* bad : {"9", ""}) {
    SCOPED_TRACE(std::string("difficulty \"") + bad + "\"");
    side->OnSetStageData(Stage("8", "2", "harbor", "1", bad));
    card->InitStageData(Stage("8", "2", "harbor", "1", bad));
    EXPECT_EQ(side->difficultyText->text(), "");
    EXPECT_EQ(side->gameObject()->GetComponent<Image>()->sprite()->name(), "Icons/stage_easy");
    EXPECT_EQ(card->difficulry_Con->text(), "");
  }
  EXPECT_TRUE(Logged("stage 8: difficulty \"9\""));
}
