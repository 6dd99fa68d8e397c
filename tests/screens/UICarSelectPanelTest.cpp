// The garage panel on a small template of its own and the small tables of the game-data tests
// (car 0: five levels at 100 n coins; car 1: three levels, car 2: two, 100 coins a level).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "flow/DelegateManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "screens/CarShowListener.h"
#include "screens/UICarSelectItemPanel.h"
#include "screens/UICarSelectPanel.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ListView.h"
#include "ui/UIManager.h"

namespace fr {
namespace {

// The pieces are pasted in as raw JSON with no escaping. comps and kids must already be
// comma-separated lists without a trailing comma, and an empty kids leaves the "children" key out
// altogether.
std::string Node(const std::string& name, const std::string& comps, const std::string& kids = "") {
  return R"({"name": ")" + name + R"(", "components": [)" + comps + "]" + (kids.empty() ? "" : R"(, "children": [)" + kids + "]") + "}";
}
const std::string kRect = R"({"type": "RectTransform", "sizeDelta": [100, 60]})";
std::string TextNode(const std::string& name) { return Node(name, kRect + R"(, {"type": "Text"})"); }
std::string BarNode(const std::string& name) { return Node(name, kRect + R"(, {"type": "Image", "imageType": 2, "fillMethod": 0})"); }

// The panel: the list (one 200-unit cell wide), the texts, bars and button, the drag area.
std::string PanelTemplate() {
  // Each name is used twice, as the panel's field and as the child of Info it refers to. A name
  // added here therefore needs a node from the loops below. Every entry starts with a comma
  // because refs is appended inside an object that is still open.
  std::string refs;
  for (const char* f : {"txtCarName", "txtSpeed", "txtBoost", "txtAcc", "txtLv", "imgSpeed_Cur", "imgBoost_Cur",
                        "imgAcc_Cur", "imgSpeed_Next", "imgBoost_Next", "imgAcc_Next", "iconBtn", "txtBtn", "txtTip"})
    refs += std::string(R"(, ")") + f + R"(": {"ref": "./Info/)" + f + R"("})";
  // The names Cell, Stand and Show/ match the files that SetUp writes. The object stays open at
  // the end of this literal so that refs can follow, and the final "}" closes it.
  const std::string panel = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup"},
      {"type": "UICarSelectPanel", "listView": {"ref": "./List"}, "btnUp": {"ref": "./Info/btnUp"},
       "showListener": {"ref": "./ShowArea"}, "itemPrefab": "Cell", "carStand": "Stand", "showModelFolder": "Show/")" +
                            refs + "}";
  const std::string list = Node("List", R"({"type": "RectTransform", "sizeDelta": [200, 150]}, {"type": "ScrollRect", "movementType": 2},
      {"type": "ListView", "_layout": 1})",
                                Node("Viewport", R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})",
                                     Node("Row", R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]},
      {"type": "HorizontalLayoutGroup", "childAlignment": 3})")));
  // The loops leave a comma after every node, so the list has to end with a node that adds none,
  // here btnUp.
  std::string info;
  for (const char* t : {"txtCarName", "txtSpeed", "txtBoost", "txtAcc", "txtLv", "txtBtn", "txtTip"}) info += TextNode(t) + ",";
  for (const char* b : {"imgSpeed_Cur", "imgBoost_Cur", "imgAcc_Cur", "imgSpeed_Next", "imgBoost_Next", "imgAcc_Next"})
    info += BarNode(b) + ",";
  info += Node("iconBtn", kRect + R"(, {"type": "Image"})") + ",";
  info += Node("btnUp", kRect + R"(, {"type": "Image", "raycastTarget": true}, {"type": "Button"})");
  const std::string showArea =
      Node("ShowArea", R"({"type": "RectTransform", "sizeDelta": [1080, 500]}, {"type": "CarShowListener"})");
  return Node("UICarSelectPanel", panel, showArea + "," + list + "," + Node("Info", kRect, info));
}

// The references are relative to the cell itself, so each instance the list makes finds its own
// three images.
const char* kCellTemplate = R"({"name": "Cell", "components": [
    {"type": "RectTransform", "sizeDelta": [200, 150]}, {"type": "UICarSelectItemPanel",
     "imageCar": {"ref": "./Car"}, "imageLock": {"ref": "./Lock"}, "imageSelect": {"ref": "./Select"}}],
  "children": [
    {"name": "Car", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Lock", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Select", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

// Each test gets its own resource folder, tables, profile, camera and sun. The panel is made only
// when Open is first called, so a test can still change the tables or the profile before the
// garage sees them.
class UICarSelectPanelTest : public test::GameDataTest {
 protected:
  // The order matters: the templates are written before the resource root points at them, and the
  // tables are filled before Relaunch gives the profile that the tests work on.
  void SetUp() override {
    GameDataTest::SetUp();
    Input::Reset();
    Screen::SetSize(540, 960);
    res_.Write("Demo1_UIFramework/Garage.json", PanelTemplate());
    res_.Write("Cell.json", kCellTemplate);
    // The panel finds the stand by its file name, Stand. The node inside is called CarStand, so
    // the two names are not interchangeable.
    res_.Write("Stand.json", R"({"name": "CarStand", "children": [{"name": "Turntable"}]})");
    res_.Write("Show/Car.json", R"({"name": "ShowCar"})");
    Resources::SetRoots({res_.path()});
    Resources::UnloadUnused();
    FillDefaultTables();
    profile_ = &Relaunch();
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    sun_ = GameObject::Create("Sun");
    // Half a turn about y points the sun along -z. That makes the panel's own turning of the light
    // visible: forward().z has to become positive while the garage is open and return to -1
    // afterwards.
    sun_->transform()->SetRotation(Quaternion::Euler({0, 180, 0}));
    sun_->AddComponent<Light>();
    // Alerts are only recorded. The callback that comes with them is dropped, so nothing that
    // depends on the player closing an alert happens in these tests.
    GlobalStaticData::SetAlertHandler([this](const std::string& msg, std::function<void()>) { alerts_.push_back(msg); });
  }
  // A subscriber may hold references to a test's local variables, as the buying test's does, so
  // the subscriptions are cleared here. The base fixture is torn down last, in reverse of SetUp.
  void TearDown() override {
    DelegateManager::Clear();
    Resources::SetRoots({});
    Input::Reset();
    GameDataTest::TearDown();
  }

  // The first call builds the canvas and the panel; later calls only run OnEnter on the same
  // panel. Calling it again is thus another visit with the old state still in place, and OnExit is
  // left to the test.
  UICarSelectPanel* Open() {
    if (!panel_) {
      GameObject* canvas = GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
      auto prefab = Resources::LoadPrefab("Demo1_UIFramework/Garage");
      panel_ = Instantiate(*prefab, canvas->transform())->GetComponent<UICarSelectPanel>();
    }
    panel_->OnEnter();
    return panel_;
  }
  // Each frame is 0.02 s, so Frames(30) is 0.6 s. Input is advanced before the world steps, so
  // that the step sees the input of its own frame.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      World::Get().Step(0.02f);
    }
  }
  // This needs Open to have run, and a name that exists below Info: neither the panel nor the
  // found node is checked for null.
  std::string TextOf(const char* name) const {
    return panel_->transform()->Find(std::string("Info/") + name)->gameObject()->GetComponent<Text>()->text();
  }
  float Fill(const char* name) const {
    return panel_->transform()->Find(std::string("Info/") + name)->gameObject()->GetComponent<Image>()->fillAmount();
  }
  // This reads only the button's flag. BtnClick can be called whatever it says, which the buying
  // test relies on.
  bool Usable() const { return panel_->btnUp->interactable; }
  // The model is looked up by the child name "Car", although the root in Show/Car.json is named
  // "ShowCar". Null means that no child of that name stands on the show object.
  GameObject* ShowCar() const {
    Transform* t = panel_->carShowObj.get()->transform()->Find("Car");
    return t ? t->gameObject() : nullptr;
  }

  test::TempDir res_;
  // This points at the profile the last Relaunch returned, so a test that relaunches must assign
  // it again.
  PlayerPersistentData* profile_ = nullptr;
  UICarSelectPanel* panel_ = nullptr;
  std::vector<std::string> alerts_;
  GameObject* sun_ = nullptr;
};

TEST_F(UICarSelectPanelTest, AFirstVisitShowsTheCarInUseWithItsStatsAndModel) {
  // Car 0 is in use and the panel starts at index 0: it must still be drawn.
  UICarSelectPanel* p = Open();
  ASSERT_EQ(p->cellCount(), 3);
  EXPECT_EQ(p->shownCarId(), "0");
  EXPECT_EQ(TextOf("txtCarName"), "car0");
  EXPECT_EQ(TextOf("txtLv"), "LV 1");
  EXPECT_EQ(TextOf("txtSpeed"), "210");   // maxspeed 21 x 10
  EXPECT_EQ(TextOf("txtBoost"), "300");   // boost 3 x 100
  EXPECT_EQ(TextOf("txtAcc"), "600");     // accel 6 x 100
  // The bars are shares of a fixed full value: 35 for speed, 5 for boost and 10 for acceleration.
  // Speed 21 fills 21 / 35 = 0.6, and the Next bars use the row of level 2.
  EXPECT_FLOAT_EQ(Fill("imgSpeed_Cur"), 21.0f / 35);
  EXPECT_FLOAT_EQ(Fill("imgSpeed_Next"), 22.0f / 35);
  EXPECT_FLOAT_EQ(Fill("imgBoost_Next"), 4.0f / 5);
  EXPECT_FLOAT_EQ(Fill("imgAcc_Next"), 7.0f / 10);
  EXPECT_EQ(TextOf("txtTip"), "LEVEL UP");
  // The price is that of the level to be reached: level 2 of car 0 costs 100 x 2 = 200. The button
  // is usable below only because a fresh profile has at least that many coins.
  EXPECT_EQ(TextOf("txtBtn"), "200");
  EXPECT_TRUE(Usable());
  ASSERT_NE(ShowCar(), nullptr);
  EXPECT_TRUE(p->Cell(0)->imageSelect->enabled());
  EXPECT_FALSE(p->Cell(1)->imageSelect->enabled());
  EXPECT_FALSE(p->Cell(0)->imageLock->gameObject()->activeSelf());
  EXPECT_TRUE(p->Cell(1)->imageLock->gameObject()->activeSelf());
  // The stand stands in front of the camera while the garage is open, and goes with it; the
  // sun shines from behind the camera meanwhile and is put back after.
  ASSERT_NE(p->Stand(), nullptr);
  EXPECT_GT(p->Stand()->transform()->position().z, 1.0f);
  EXPECT_GT(sun_->transform()->forward().z, 0.3f);
  // Leaving only deactivates the stand. It still exists, which is why the next line can ask for
  // its state.
  p->OnExit();
  EXPECT_FALSE(p->Stand()->activeSelf());
  EXPECT_NEAR(sun_->transform()->forward().z, -1.0f, 1e-4f);
}

TEST_F(UICarSelectPanelTest, TheButtonIsUsableExactlyWhenTheCoinsCoverThePrice) {
  struct Case {
    const char* car;
    // The flag reads against its name: 1 is a car the player owns and 0 is one still to be bought.
    int32_t lv, locked;
    float coins;
    const char* tip;
    const char* price;
    bool usable;
  };
  // An owned car is priced by its next level, so car 0 at level 1 asks 200. An unowned car is
  // priced by its present level, so car 1 at level 2 asks 100. Car 2 has only two levels: at level
  // 2 no amount of coins makes the button usable, and a null tip stands for the hidden tip and
  // icon.
  const Case cases[] = {
      {"0", 1, 1, 200, "LEVEL UP", "200", true},  // every last coin may be spent
      {"0", 1, 1, 199, "LEVEL UP", "200", false},
      {"1", 2, 0, 100, "BUY", "100", true},  // a purchase costs the level the car has
      {"1", 2, 0, 99, "BUY", "100", false},
      {"2", 2, 1, 9999, nullptr, "MAX LEVEL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("car ") + c.car + " lv " + std::to_string(c.lv) + " coins " + std::to_string(c.coins));
    auto* car = profile_->GetPlayerData(c.car);
    car->lv = c.lv;
    car->locked = c.locked;
    profile_->SetCoins(c.coins);
    UICarSelectPanel* p = Open();
    // The refresh is forced because the car may already be on show, from Open or from the row
    // before, and an unforced call would leave the old price and button state.
    p->RefreshCarInfo(std::stoi(c.car), true);
    EXPECT_EQ(TextOf("txtBtn"), c.price);
    EXPECT_EQ(Usable(), c.usable);
    const bool tipShown = panel_->txtTip->gameObject()->activeSelf();
    EXPECT_EQ(tipShown, c.tip != nullptr);
    EXPECT_EQ(panel_->iconBtn->gameObject()->activeSelf(), c.tip != nullptr);
    if (c.tip) {
      EXPECT_EQ(TextOf("txtTip"), c.tip);
    }
    // Red means only that coins are short. At the top level the button is unusable too, but its
    // text must keep the normal colour.
    EXPECT_EQ(panel_->txtBtn->color() == Color::Hex(0xFF5A4E), !c.usable && c.tip != nullptr) << "red when short";
  }
}

TEST_F(UICarSelectPanelTest, ShowingAnOwnedCarPicksItAndALockedCarIsOnlyLookedAt) {
  profile_->GetPlayerData("2")->locked = 1;
  UICarSelectPanel* p = Open();
  p->RefreshCarInfo(1, false);
  EXPECT_EQ(profile_->CurrentCarId(), "0") << "car 1 is not owned";
  EXPECT_EQ(TextOf("txtTip"), "BUY");
  // The select mark follows the car being looked at, not the car in use, which is still car 0
  // here.
  EXPECT_TRUE(p->Cell(1)->imageSelect->enabled());
  p->RefreshCarInfo(2, false);
  EXPECT_EQ(profile_->CurrentCarId(), "2");
  // Shown again without force: nothing is redone (the model stays the same object).
  GameObject* model = ShowCar();
  p->RefreshCarInfo(2, false);
  EXPECT_EQ(ShowCar(), model);
  p->RefreshCarInfo(2, true);
  // The children are counted after a frame has run, so the test does not require the old model to
  // vanish within the refresh call itself.
  Frames(1);
  EXPECT_NE(ShowCar(), nullptr);
  EXPECT_EQ(panel_->carShowObj.get()->transform()->children().size(), 1u) << "the old model is gone";
}

TEST_F(UICarSelectPanelTest, TheListsMiddleCellIsTheCarOnShowAndOpeningSelectsNothingElse) {
  // All three cars are owned here, so any car the list wrongly settled on while scrolling to index
  // 2 would become the car in use and fail the test.
  profile_->GetPlayerData("1")->locked = 1;
  profile_->GetPlayerData("2")->locked = 1;
  profile_->SetCurrentCarId("2");
  UICarSelectPanel* p = Open();
  Frames(5);
  EXPECT_EQ(p->shownCarId(), "2");
  EXPECT_EQ(profile_->CurrentCarId(), "2") << "the cars the list passed on the way are not picked";
  p->ShowPrevious();
  // The list needs time to scroll to the previous cell; the car is picked once that cell has
  // become the middle one.
  Frames(30);
  EXPECT_EQ(p->shownCarId(), "1");
  EXPECT_EQ(profile_->CurrentCarId(), "1");
}

TEST_F(UICarSelectPanelTest, WithFiveCarsTheSecondStillOpensInTheMiddle) {
  // (index + 1) / count of the scroll would put car 2 in the middle of five, and pick it.
  ConfigList cars;
  // Five cells leave four steps of scrolling, so index 1 belongs at 1/4. The formula above gives
  // 2/5, which is 1.6 steps and nearest to index 2. With three cars it gives 2/3 of two steps,
  // about 1.3, which still rounds to index 1, so the default tables would not show the difference.
  for (int id = 0; id < 5; ++id) cars.push_back(test::Car(std::to_string(id), 1));
  SetTables(cars, {}, {}, {});
  profile_ = &Relaunch();
  // Car 2 is owned as well, so landing on it by mistake would change the car in use and not just
  // the view.
  for (const char* id : {"1", "2"}) profile_->GetPlayerData(id)->locked = 1;
  profile_->SetCurrentCarId("1");
  UICarSelectPanel* p = Open();
  Frames(10);
  EXPECT_EQ(p->shownCarId(), "1");
  EXPECT_EQ(profile_->CurrentCarId(), "1");
}

TEST_F(UICarSelectPanelTest, BuyingWithExactlyThePriceSavesAndOneCoinShortOnlyAlerts) {
  std::vector<std::string> told;
  // Refreshes of the top bar are noted as "coins" and other messages as "tab", each with its
  // parameter, so one list checks both the kind and the order of what was sent.
  DelegateManager::Subscribe([&](Constant::DelegateType t, const std::string& param) {
    told.push_back((t == Constant::DelegateType::RefreshTopPanel ? "coins" : "tab ") + param);
  });
  UICarSelectPanel* p = Open();
  EXPECT_EQ(told, (std::vector<std::string>{"tab 2"})) << "the top bar raises its garage tab";
  p->RefreshCarInfo(1, false);
  // The coins change after the refresh, so the button still shows its earlier state. The press
  // must therefore compare the coins with the price itself.
  profile_->SetCoins(99);
  p->BtnClick();
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], UICarSelectPanel::kNotEnoughCoins);
  EXPECT_EQ(profile_->GetPlayerData("1")->locked, 0);
  EXPECT_EQ(profile_->Coins(), 99);

  profile_->SetCoins(100);
  // Car 1 is already on show, so only a forced refresh makes the button take the new coins into
  // account.
  p->RefreshCarInfo(1, true);
  ASSERT_TRUE(Usable());
  p->BtnClick();
  EXPECT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(profile_->Coins(), 0);
  EXPECT_EQ(profile_->GetPlayerData("1")->locked, 1);
  // This reads the stored value and not the profile in memory, and the test has not called Save.
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(EncryptedPrefs::GetInt("1_lock", -1), 1) << "saved at once";
  EXPECT_EQ(told, (std::vector<std::string>{"tab 2", "coins"})) << "the refused press told nobody";
  EXPECT_FALSE(p->Cell(1)->imageLock->gameObject()->activeSelf());
  EXPECT_EQ(TextOf("txtTip"), "LEVEL UP") << "now owned, the button offers the next level";
  EXPECT_EQ(profile_->CurrentCarId(), "1") << "the car just bought is the car in use";
  EXPECT_FALSE(Usable()) << "no coins left for level 2";

  // At the top level a press (the development mode keeps the button usable) changes nothing.
  Constant::isDebug = true;
  // Level 3 is the last row of car 1, and the coins are still 0. The button is usable only through
  // the debug flag, so the press itself must stop at the top level.
  profile_->GetPlayerData("1")->lv = 3;
  p->RefreshCarInfo(1, true);
  EXPECT_TRUE(Usable());
  p->BtnClick();
  EXPECT_EQ(profile_->GetPlayerData("1")->lv, 3);
}

TEST_F(UICarSelectPanelTest, ACarInUseThatTheTablesLackIsLoggedAndTheProfileKeepsIt) {
  // Car 2 in use at level 2; the tables then lose car 2 (a profile from another version).
  profile_->GetPlayerData("2")->locked = 1;
  profile_->GetPlayerData("2")->lv = 2;
  profile_->SetCurrentCarId("2");
  ConfigList cars;
  for (int lv = 1; lv <= 5; ++lv) cars.push_back(test::Car("0", lv));
  for (int lv = 1; lv <= 3; ++lv) cars.push_back(test::Car("1", lv));
  // There is no Relaunch after this, so the profile in memory still holds car 2 at level 2 when
  // the panel opens on tables without it.
  SetTables(cars, {}, {}, {});
  // The capture has to exist before Open, since the missing row is logged while the garage opens.
  LogCapture log;
  UICarSelectPanel* p = Open();
  Frames(3);
  EXPECT_TRUE(log.Contains("car 2 at level 2 has no row")) << log.text();
  EXPECT_EQ(p->cellCount(), 2) << "the car is left out of the list";
  EXPECT_EQ(p->shownCarId(), "0");
  EXPECT_EQ(profile_->CurrentCarId(), "2") << "opening the garage is not a choice of car";
  EXPECT_EQ(profile_->GetPlayerData("2")->lv, 2);
  EXPECT_EQ(profile_->GetPlayerData("2")->locked, 1);
}

TEST_F(UICarSelectPanelTest, OpeningTheGarageKeepsAStoredCarInUseThatTheTablesLack) {
  // Here the tables never had the stored car. After the relaunch the profile reports car 0 in its
  // place, yet the stored "9" must survive a Save until the player really picks another car.
  EncryptedPrefs::SetString("currentCarId", "9");
  profile_ = &Relaunch();
  ASSERT_EQ(profile_->CurrentCarId(), "0");
  UICarSelectPanel* p = Open();
  Frames(3);
  EXPECT_EQ(p->shownCarId(), "0");
  profile_->Save();
  EXPECT_EQ(EncryptedPrefs::GetString("currentCarId", ""), "9") << "looking at the car in use is no choice";
  profile_->GetPlayerData("2")->locked = 1;
  p->RefreshCarInfo(2, false);
  profile_->Save();
  EXPECT_EQ(EncryptedPrefs::GetString("currentCarId", ""), "2") << "scrolling onto another owned car is";
}

TEST_F(UICarSelectPanelTest, EveryEntryTurnsTheStandOnceAndRebuildsTheCells) {
  UICarSelectPanel* p = Open();
  for (int i = 0; i < 3; ++i) {
    p->OnExit();
    Open();
  }
  Frames(2);
  // The garage has been entered four times by now. A turn left over from each visit would give
  // four tweens, and cells that were not cleared would give 4 x 3 = 12 children instead of 3.
  EXPECT_EQ(Tween::TweensOf(p->carShowObj.get()->transform()), 1);
  EXPECT_EQ(p->listView->ItemCount(), 3);
  EXPECT_EQ(p->listView->content()->transform()->children().size(), 3u);
}

TEST_F(UICarSelectPanelTest, DraggingTurnsTheShowCarFromWhereTheFingerWentDown) {
  UICarSelectPanel* p = Open();
  Frames(1);
  auto* listener = p->showListener;
  ASSERT_EQ(listener->Obj.get(), p->carShowObj.get());
  Transform* show = p->carShowObj.get()->transform();
  // The stand's own turning is stopped and the angle set to zero, so that the drag alone decides
  // the angles checked below.
  Tween::KillTweensOf(show);
  show->SetLocalEulerAngles({0, 0, 0});
  PointerEventData e;
  e.pressPosition = {300, 500};
  e.position = {300, 500};
  listener->OnBeginDrag(e);
  e.position = {310, 500};
  listener->OnDrag(e);
  // 10 px in a frame of 0.02 s: 10 x 0.02 x -30 = -6 degrees (a right drag turns it left).
  EXPECT_NEAR(listener->lastStep(), -6.0f, 1e-4f);
  // Euler angles read back between 0 and 360, so a turn of -6 degrees shows as 354.
  EXPECT_NEAR(show->localEulerAngles().y, 354.0f, 1e-3f);
  // Only y changes, by 40 px. x stays at 310, still 10 px right of the press, and must not add
  // another turn.
  e.position = {310, 540};
  listener->OnDrag(e);
  EXPECT_EQ(listener->lastStep(), 0.0f) << "an upright drag does not turn it";
  // No frame runs before the check, so the angle has to be restored at once and not by a tween.
  listener->RestoreRotate();
  EXPECT_NEAR(show->localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(UICarSelectPanelTest, TheUpgradeLessonMovesOnWhenTheGarageOpensWithoutAnOverlay) {
  // With the flag set, entering the garage must leave step 13 alone. The second visit, with the
  // flag cleared, moves it on to 14.
  profile_->SetGuideStep(13);
  GlobalStaticData::isShowGuide = true;
  UICarSelectPanel* p = Open();
  EXPECT_EQ(profile_->GuideStep(), 13) << "a lesson step already on screen";
  p->OnExit();
  GlobalStaticData::isShowGuide = false;
  Open();
  EXPECT_EQ(profile_->GuideStep(), 14);
}

TEST_F(UICarSelectPanelTest, APanelUnderTheGarageIsHiddenSoThatTheCarShows) {
  // The show car is drawn before all panels: stage select left showing beneath would cover it.
  Open()->OnExit();
  // The canvas found here is the one the Open call above has made, so the garage must be built
  // before this panel.
  GameObject* below = GameObject::Create("Below", GameObject::Find("Canvas")->transform());
  below->AddComponent<CanvasGroup>();
  auto* stage = below->AddComponent<BasePanel>();
  UIManager* ui = UIManager::GetInstance();
  // The manager is handed both panels ready-made, so that the pushes below act on the very objects
  // the test checks.
  ui->AdoptPanel(UIPanelType::STAGESELECT_PANEL, stage);
  ui->AdoptPanel(UIPanelType::CAR_SELECT_PANEL, panel_);
  ui->PushPanel(UIPanelType::STAGESELECT_PANEL);
  ui->PushPanel(UIPanelType::CAR_SELECT_PANEL);
  EXPECT_FALSE(below->activeSelf());
  EXPECT_TRUE(panel_->gameObject()->activeSelf());
  // Going back must undo both changes: the garage is hidden and the panel below it is shown again.
  ASSERT_TRUE(ui->BackToLastPanel());
  EXPECT_TRUE(below->activeSelf());
  EXPECT_FALSE(panel_->gameObject()->activeSelf());
}

// 3.3 has no exact float, so a product may lie a hair off 330 and must still read as a whole
// number, while a real fraction such as 0.5 is kept.
TEST(UICarSelectPanelText, StatsReadAsShortNumbers) {
  EXPECT_EQ(UICarSelectPanel::StatText(3.3f * 100), "330");
  EXPECT_EQ(UICarSelectPanel::StatText(21.5f * 10), "215");
  EXPECT_EQ(UICarSelectPanel::StatText(2.25f * 100), "225");
  EXPECT_EQ(UICarSelectPanel::StatText(0.5f), "0.5");
}

}  // namespace
}  // namespace fr
