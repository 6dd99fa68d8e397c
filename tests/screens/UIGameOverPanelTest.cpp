// The game-over screen on a small template: what a run pays and how it ranks, what it reports,
// that it settles a run once, the result animation's start and end, and where its buttons lead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/ScreensFixture.h"
#include "screens/UIGameOverPanel.h"

namespace fr::test {
namespace {

std::string Leaf(const std::string& name, const std::string& comp) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, )" + comp + "]}";
}
const std::string kText = R"({"type": "Text", "text": "?"})";
const std::string kImage = R"({"type": "Image"})";
const std::string kButton = R"({"type": "Image"}, {"type": "Button"})";

// Two result rows, three passenger icons, the stamps, the texts and the buttons on one board.
std::string GameOverTemplate() {
  std::string board = R"({"name": "Board", "components": [{"type": "RectTransform"}], "children": [)";
  for (const char* n : {"Ct", "Cc", "Cs", "Cp", "Reward", "Total", "Title"}) board += Leaf(n, kText) + ",";
  for (const char* n : {"Suc", "Fail", "G0", "G1", "G2"}) board += Leaf(n, kImage) + ",";
  board += Leaf("Row0", "{\"type\": \"CanvasGroup\"}") + "," + Leaf("Row1", "{\"type\": \"CanvasGroup\"}") + ",";
  board += Leaf("Again", kButton) + "," + Leaf("Ok", kButton) + "]}";
  return R"({"name": "GameOver", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "UIGameOverPanel",
     "againBtn": {"ref": "./Board/Again"}, "okBtn": {"ref": "./Board/Ok"},
     "ctTimesText": {"ref": "./Board/Ct"}, "ccTimesText": {"ref": "./Board/Cc"},
     "csTimesText": {"ref": "./Board/Cs"}, "cpTimesText": {"ref": "./Board/Cp"},
     "stageRewardText": {"ref": "./Board/Reward"}, "totalText": {"ref": "./Board/Total"},
     "imgSuc": {"ref": "./Board/Suc"}, "imgFail": {"ref": "./Board/Fail"},
     "tDescArr": [{"ref": "./Board/Row0"}, {"ref": "./Board/Row1"}], "tParent": {"ref": "./Board"},
     "guest_numImage": [{"ref": "./Board/G0"}, {"ref": "./Board/G1"}, {"ref": "./Board/G2"}],
     "titleText": {"ref": "./Board/Title"}}],
   "children": [)" + board + "]}";
}

class UIGameOverPanelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Templates({{"GAME_PANEL", Plain("Hud")}, {"GAME_OVER_PANEL", GameOverTemplate()}});
    PlayerPersistentData& p = PlayerPersistentData::Instance();
    p.SetCoins(1000);
    p.SetPower(3);
    p.SetStageNum(4);
    p.SetIsFirstBrakePanel(1);
    DynamicStageInfo& run = GlobalStaticData::curStateInfo;
    run = DynamicStageInfo{};
    run.crazyThrough = 3;
    run.crazyCrash = 5;
    run.crazyStop = 4;
    run.crazyPick = 2;
    run.time = 45;
    run.rank = 1;  // what the taxi leaves in a won run
  }
  // The run's end as the taxi plays it: the game-over panel in place of the HUD.
  UIGameOverPanel* Show() {
    UIManager* ui = UIManager::GetInstance();
    ui->PushPanel(UIPanelType::GAME_PANEL);
    ui->PushPanel(UIPanelType::GAME_OVER_PANEL, true);
    return dynamic_cast<UIGameOverPanel*>(ui->GetCurrentPanel());
  }
  static std::string TextOf(const Ref<Text>& t) { return t ? t->text() : "(none)"; }
  static bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }
};

TEST_F(UIGameOverPanelTest, AWonRunPaysTheStageRewardAndTheBonusesOnceAndCountsTheWin) {
  GlobalStaticData::curStateInfo.stageReward = 0.75f;  // a fraction is dropped from the total
  UIGameOverPanel* panel = Show();
  ASSERT_NE(panel, nullptr);
  const DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  EXPECT_EQ(run.totalCoin, 120 + 3 + 5 + 4 + 2);
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  EXPECT_EQ(p.Coins(), 1000 + 134);
  EXPECT_EQ(p.StageNum(), 5);
  EXPECT_EQ(run.rank, 2);  // 45 s left: past the 40 s mark, short of 60
  EXPECT_EQ(TextOf(panel->stageRewardText), "120");
  EXPECT_EQ(TextOf(panel->totalText), "134");
  EXPECT_EQ(TextOf(panel->ctTimesText), "3");
  EXPECT_EQ(TextOf(panel->ccTimesText), "5");
  EXPECT_EQ(TextOf(panel->csTimesText), "4");
  EXPECT_EQ(TextOf(panel->cpTimesText), "2");
  EXPECT_EQ(TextOf(panel->titleText), "STAGE CLEAR");
  EXPECT_TRUE(Shown(panel->imgSuc.get()));
  EXPECT_FALSE(Shown(panel->imgFail.get()));
  EXPECT_FALSE(Shown(panel->againBtn.get()));
  // Two passengers on this stage: two icons of three.
  EXPECT_TRUE(Shown(panel->guest_numImage[0].get()));
  EXPECT_TRUE(Shown(panel->guest_numImage[1].get()));
  EXPECT_FALSE(Shown(panel->guest_numImage[2].get()));
  EXPECT_EQ(events_, (std::vector<std::string>{"mission_victory_7"}));
  EXPECT_EQ(eventData_, (std::vector<std::string>{"mission_victory_7=1"}));

  // Shown again (a second end of the run pops and pushes it): nothing is paid or sent twice.
  UIManager::GetInstance()->PushPanel(UIPanelType::GAME_OVER_PANEL, true);
  ASSERT_EQ(UIManager::GetInstance()->GetCurrentPanel(), panel);
  EXPECT_EQ(p.Coins(), 1000 + 134);
  EXPECT_EQ(p.StageNum(), 5);
  EXPECT_EQ(events_.size(), 1u);
  EXPECT_EQ(TextOf(panel->totalText), "134");
}

TEST_F(UIGameOverPanelTest, ALostRunPaysOnlyTheBonusesAndOffersTheRetry) {
  GlobalStaticData::curStateInfo.bSuccess = false;
  GlobalStaticData::curStateInfo.time = 0;
  GlobalStaticData::curStateInfo.rank = 0;
  UIGameOverPanel* panel = Show();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GlobalStaticData::curStateInfo.totalCoin, 14);
  EXPECT_EQ(PlayerPersistentData::Instance().Coins(), 1014);
  EXPECT_EQ(PlayerPersistentData::Instance().StageNum(), 4);
  EXPECT_EQ(GlobalStaticData::curStateInfo.rank, 0);
  EXPECT_EQ(TextOf(panel->stageRewardText), "0");
  EXPECT_EQ(TextOf(panel->titleText), "TIME'S UP");
  EXPECT_FALSE(Shown(panel->imgSuc.get()));
  EXPECT_TRUE(Shown(panel->imgFail.get()));
  EXPECT_TRUE(Shown(panel->againBtn.get()));
  EXPECT_EQ(events_, (std::vector<std::string>{"mission_lose_7"}));
}

TEST_F(UIGameOverPanelTest, RankFollowsTheTimeLeftWithEachThresholdReachedExactly) {
  // Thresholds 60 / 40 / 20 s; the stamp is the rank's own sprite, or none when it is missing.
  auto tex = std::make_shared<Texture>(4, 4);
  SpriteRegistry::Add(std::make_shared<Sprite>("Icons/stage/rank03_A", tex, Rect{0, 0, 4, 4}));
  const struct {
    float time;
    int rank;
    const char* sprite;
  } cases[] = {{90, 1, nullptr}, {60, 1, nullptr}, {59.99f, 2, nullptr}, {40, 2, nullptr},
               {20, 3, "Icons/stage/rank03_A"}, {19.99f, 4, nullptr}, {0, 4, nullptr}};
  for (const auto& c : cases) {
    World::Reset();
    canvas_ = GameObject::Create("Canvas");
    GlobalStaticData::curStateInfo.time = c.time;
    GlobalStaticData::curStateInfo.rank = 1;
    UIGameOverPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GlobalStaticData::curStateInfo.rank, c.rank) << c.time << " s left";
    const auto& sprite = panel->imgSuc->sprite();
    EXPECT_EQ(sprite ? sprite->name() : std::string("(none)"), c.sprite ? c.sprite : "(none)") << c.time << " s left";
  }
  SpriteRegistry::Clear();
}

TEST_F(UIGameOverPanelTest, SideAndCrushStagesReportAsSubmissionsAndAWonSideStageResetsTheSideList) {
  GlobalStaticData::curStageConfig->type = "2";
  GlobalStaticData::randomQuestList = {"12", "13"};
  Show();
  EXPECT_EQ(events_, (std::vector<std::string>{"submission_victory_7"}));
  EXPECT_TRUE(GlobalStaticData::randomQuestList.empty());

  World::Reset();
  canvas_ = GameObject::Create("Canvas");
  events_.clear();
  GlobalStaticData::curStageConfig->type = "3";
  GlobalStaticData::randomQuestList = {"12"};
  GlobalStaticData::curStateInfo.bSuccess = false;
  Show();
  EXPECT_EQ(events_, (std::vector<std::string>{"submission_lose_7"}));
  EXPECT_EQ(GlobalStaticData::randomQuestList.size(), 1u);
}

TEST_F(UIGameOverPanelTest, NeverPressingTheBrakeIsReportedOncePerProfile) {
  PlayerPersistentData::Instance().SetIsFirstBrakePanel(0);
  Show();
  EXPECT_EQ(Count("press_brake_no"), 1);
  EXPECT_EQ(PlayerPersistentData::Instance().IsFirstBrakePanel(), 1);
  World::Reset();
  canvas_ = GameObject::Create("Canvas");
  Show();
  EXPECT_EQ(Count("press_brake_no"), 1);
}

TEST_F(UIGameOverPanelTest, StageTextsWithoutTheirFieldsPayNoRewardAndTheLowestRank) {
  GlobalStaticData::curStageConfig->reward = "120";
  GlobalStaticData::curStageConfig->rank = "60|40|x|0";
  Show();
  EXPECT_EQ(GlobalStaticData::curStateInfo.totalCoin, 14);
  EXPECT_EQ(GlobalStaticData::curStateInfo.rank, 4);
}

TEST_F(UIGameOverPanelTest, TheBoardSlidesInRowsOpenAndTheStampLands) {
  UIGameOverPanel* panel = Show();
  ASSERT_NE(panel, nullptr);
  Transform* board = panel->tParent->transform();
  EXPECT_FLOAT_EQ(board->localPosition().x, -1100.0f);
  EXPECT_FLOAT_EQ(board->localPosition().y, 55.0f);
  EXPECT_FLOAT_EQ(panel->tDescArr[1]->transform()->localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(panel->imgSuc->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(panel->imgSuc->transform()->localScale().x, 3.0f);
  Frames(30);  // 0.6 s: the board on its way, the rows still shut
  EXPECT_GT(board->localPosition().x, -1100.0f);
  EXPECT_LT(board->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(panel->tDescArr[0]->transform()->localScale().x, 0.0f);
  Frames(80);  // 2.2 s in all: everything in place (the stamp lands at 1.25 + 0.35 s, the total's pop ends at 2.05 s)
  EXPECT_FLOAT_EQ(board->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(panel->tDescArr[0]->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->tDescArr[1]->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->imgSuc->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(panel->imgSuc->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->totalText->transform()->localScale().x, 1.0f);  // its pop is over
}

TEST_F(UIGameOverPanelTest, OkLeadsToTheMenusThroughTheSplashScreen) {
  PlayerPersistentData::Instance().SetGuideStep(9);  // still in the tutorial's menu part
  UIGameOverPanel* panel = Show();
  panel->okBtn->Press();
  panel->okBtn->Press();  // a second tap before the load: nothing more
  EXPECT_EQ(GlobalStaticData::curSceneName, "Main");
  EXPECT_EQ(Count("press_btn_ok"), 1);
  Frames(1);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Splash"}));

  // Past the tutorial, OK is not reported.
  canvas_ = GameObject::Create("Canvas");
  PlayerPersistentData::Instance().SetGuideStep(21);
  Show()->OnClickOkBtn();
  EXPECT_EQ(Count("press_btn_ok"), 1);
}

TEST_F(UIGameOverPanelTest, OkAfterATutorialStageWithDrivingLessonsLeftLeadsBackIntoTheLessons) {
  // The saved step when the board shows, on which stage; where OK leads and the step saved.
  struct Case {
    int32_t step;
    const char* stage;
    const char* scene;
    int32_t saved;
  };
  const Case cases[] = {
      {3, "10000", "super_neo4_3", 0},  // the drift lesson still to come: the lessons again
      {5, "10000", "super_neo4_3", 0},
      {6, "10000", "Main", 7},          // only the nitro finger missed: the stage lesson next
      {7, "10000", "Main", 7},          // every driving lesson done
      {3, "7", "Main", 3},              // any other stage leads to the menus
  };
  const std::shared_ptr<const ConfigStage> harbour = GlobalStaticData::curStageConfig;
  for (const Case& c : cases) {
    World::Reset();
    canvas_ = GameObject::Create("Canvas");
    auto stage = std::make_shared<ConfigStage>(*harbour);
    stage->id = c.stage;
    stage->map = std::string(c.stage) == "10000" ? "super_neo4_3" : "city_harbor";
    GlobalStaticData::curStageConfig = stage;
    PlayerPersistentData::Instance().SetGuideStep(c.step);
    Show()->okBtn->Press();
    EXPECT_EQ(GlobalStaticData::curSceneName, c.scene) << "step " << c.step << " on stage " << c.stage;
    EXPECT_EQ(PlayerPersistentData::Instance().GuideStep(), c.saved) << "step " << c.step << " on stage " << c.stage;
    if (c.saved != c.step) {
      GlobalStaticData::curStageConfig = nullptr;  // as at a launch: no stage chosen yet
      EXPECT_EQ(Relaunch().GuideStep(), c.saved) << "step " << c.step << ": not saved";
    }
  }
}

TEST_F(UIGameOverPanelTest, RetryNeedsFuelElseItShowsTheFuelAlert) {
  GlobalStaticData::curStateInfo.bSuccess = false;
  PlayerPersistentData::Instance().SetPower(0);
  UIGameOverPanel* panel = Show();
  panel->againBtn->Press();
  EXPECT_EQ(alerts_, (std::vector<std::string>{"Not enough fuel,5 minute Recovery 1 Point."}));
  EXPECT_EQ(GlobalStaticData::curSceneName, "");
  Frames(1);
  EXPECT_TRUE(scenes_.empty());

  PlayerPersistentData::Instance().SetPower(1);
  panel->againBtn->Press();
  EXPECT_EQ(GlobalStaticData::curSceneName, "city_harbor");
  Frames(1);
  EXPECT_EQ(scenes_, (std::vector<std::string>{"Splash"}));
}

}  // namespace
}  // namespace fr::test
