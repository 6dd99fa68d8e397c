// The HUD driven message by message, as the taxi sends them: what each object shows, the stage
// countdown on game time, the combo bar, the go splash, the fuel taken when it opens, and texts
// that do not read as the message needs.
#include <cmath>
#include <string>
#include <vector>

#include "core/CalendarDay.h"
#include "screens/HudPanelFixture.h"
#include "ui/UIManager.h"

namespace fr::test {
namespace {

using M = Constant::MsgType;

class UIGamePanelTest : public HudPanelFixture {};

// What the player can see of the HUD, to tell that a message changed nothing.
struct Seen {
  float fill;
  double runTime;
  std::string speed, time, green, red, name, route, combo, gold;
  bool timing, comboShown, goldShown, midShown;
  int comboCount;
  bool operator==(const Seen&) const = default;
};
Seen Look(const UIGamePanel* p) {
  return {p->boostImage->fillAmount(),        GlobalStaticData::curStateInfo.time, p->speedText->text(),
          p->textTime->text(),                p->textDisGreen->text(),             p->textDisRed->text(),
          p->stageNameText->text(),           p->stageDiscriptionText->text(),     p->textCombNum->text(),
          p->textGoldGetNum->text(),          p->timing(),                         p->goComb->activeSelf(),
          p->goGoldGetInfo->activeSelf(),     p->play_mid->activeSelf(),           GlobalStaticData::comboCount};
}

}  // namespace

TEST_F(UIGamePanelTest, ATextThatIsNotTheNumberAMessageNeedsIsLoggedAndChangesNothing) {
  UIGamePanel* hud = MakeHud();
  hud->PlayerDrive_uiSpeedDEl(M::Timing, "523.4m&1");
  hud->PlayerDrive_uiSpeedDEl(M::NirTime, "0.25");
  hud->PlayerDrive_uiSpeedDEl(M::SetDistance, "40.00&0");
  Frames(5);
  std::vector<std::string> warnings;
  const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Warning) warnings.push_back(line);
  });
  Log::SetStderr(false);
  struct Case {
    M type;
    const char* text;
  };
  const Case cases[] = {
      {M::NirTime, "abc"},       {M::NirTime, ""},          {M::NirTime, "0,5"},         {M::NirTime, "nan"},
      {M::NirTime, "1e999"},     {M::Combo, "12.00"},       {M::Combo, "lots&ct"},       {M::Timing, "523.4m"},
      {M::AddTiming, "ten"},     {M::AddTiming, ""},        {M::SetTarget, "dest_cafe"}, {M::SetDistance, "12.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as message " + std::to_string(static_cast<int>(c.type)));
    const Seen before = Look(hud);
    const int refused = hud->refusedMessages();
    warnings.clear();
    EXPECT_NO_THROW(hud->PlayerDrive_uiSpeedDEl(c.type, c.text));
    EXPECT_EQ(hud->refusedMessages(), refused + 1);
    EXPECT_TRUE(Look(hud) == before);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::string("\"") + c.text + "\""), std::string::npos) << warnings[0];
    if (::testing::Test::HasFailure()) break;
  }
  // A type outside the channel's table: logged by the game's own line, ignored.
  const Seen before = Look(hud);
  hud->PlayerDrive_uiSpeedDEl(static_cast<M>(42), "1");
  EXPECT_TRUE(Look(hud) == before);
  // A sender stuck on a bad text does not flood the log.
  warnings.clear();
  for (int i = 0; i < 50; ++i) hud->PlayerDrive_uiSpeedDEl(M::NirTime, "abc");
  EXPECT_LE(warnings.size(), 1u);
  Log::RemoveSink(sink);
  Log::SetStderr(true);

  // Not frozen: the next good texts show, and the clock runs on.
  hud->PlayerDrive_uiSpeedDEl(M::NirTime, "0.5");
  hud->PlayerDrive_uiSpeedDEl(M::SetDistance, "3.00&1");
  hud->PlayerDrive_uiSpeedDEl(M::Speed, "17");
  const float t0 = GlobalStaticData::curStateInfo.time;
  Frames(10);
  EXPECT_FLOAT_EQ(hud->boostImage->fillAmount(), 0.5f);
  EXPECT_EQ(hud->textDisRed->text(), "3.00");
  EXPECT_EQ(hud->speedText->text(), "17");
  EXPECT_NEAR(GlobalStaticData::curStateInfo.time, t0 - 0.2f, 1e-3f);
}

TEST_F(UIGamePanelTest, TheCountdownStartsAtTheFirstBoostRunsOnGameTimeAndTakesTheNextPassengersSeconds) {
  UIGamePanel* hud = MakeHud();
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  // Before the first boost the stage's time stands still.
  EXPECT_TRUE(Shown(hud->textTime.get()));
  EXPECT_FALSE(Shown(hud->imgInfinate.get()));
  EXPECT_EQ(hud->textTime->text(), "60");
  Frames(25);
  EXPECT_EQ(hud->textTime->text(), "60");

  hud->PlayerDrive_uiSpeedDEl(M::Timing, "523.4m&1");
  EXPECT_FLOAT_EQ(run.time, 60.0f);
  Frames(50);
  EXPECT_EQ(hud->textTime->text(), "59.00");
  // The next passenger's boost replays the slide but keeps the clock.
  hud->PlayerDrive_uiSpeedDEl(M::Timing, "311.0m&1");
  EXPECT_NEAR(run.time, 59.0f, 1e-3f);
  // ... and the seconds that passenger brings go on the clock that is shown and that ends the run.
  hud->PlayerDrive_uiSpeedDEl(M::AddTiming, "25");
  Frames(1);
  EXPECT_EQ(hud->textTime->text(), "83.98");
  EXPECT_NEAR(hud->timeLeftSeconds(), 85.0f, 1e-3f);
  // Slow motion counts slowly; a pause not at all; the arrival stops it.
  Time::SetTimeScale(0.5f);
  Frames(50);
  EXPECT_EQ(hud->textTime->text(), "83.48");
  Time::SetTimeScale(1.0f);
  GlobalStaticData::isPause = true;
  Frames(50);
  EXPECT_EQ(hud->textTime->text(), "83.48");
  GlobalStaticData::isPause = false;
  hud->PlayerDrive_uiSpeedDEl(M::StopTiming, "");
  Frames(50);
  EXPECT_EQ(hud->textTime->text(), "83.48");
  EXPECT_FALSE(hud->timing());

  // Running out: it shows 0.00 and stops, once.
  hud->PlayerDrive_uiSpeedDEl(M::Timing, "311.0m&1");
  run.time = 0.05f;
  Frames(5);
  EXPECT_EQ(hud->textTime->text(), "0.00");
  EXPECT_FLOAT_EQ(run.time, 0.0f);
  EXPECT_FALSE(hud->timing());
}

TEST_F(UIGamePanelTest, OnTheRegistrationDayOnlyTheCrushStageHasAClock) {
  PlayerPersistentData::Instance().SetRegistDate(CalendarDay::Today().ShortDate());
  for (const char* type : {"1", "3"}) {
    SCOPED_TRACE(std::string("stage type ") + type);
    World::Reset();
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<Canvas>();
    stage_->type = type;
    GlobalStaticData::curStateInfo = DynamicStageInfo{};
    UIGamePanel* hud = MakeHud();
    const bool crush = std::string(type) == "3";
    EXPECT_EQ(Shown(hud->textTime.get()), crush);
    EXPECT_EQ(Shown(hud->imgInfinate.get()), !crush);
    hud->PlayerDrive_uiSpeedDEl(M::Timing, "523.4m&1");
    Frames(50);
    EXPECT_NEAR(GlobalStaticData::curStateInfo.time, crush ? 59.0f : 60.0f, 1e-3f);
  }
}

TEST_F(UIGamePanelTest, CombosCountWhileTheirBarRunsAndTheBarShortensEveryThreeCombos) {
  struct Bar {
    int combo;
    float seconds;
  };
  for (const Bar b : {Bar{1, 2.4f}, Bar{3, 2.4f}, Bar{4, 2.3f}, Bar{6, 2.3f}, Bar{7, 2.2f}, Bar{60, 0.5f}, Bar{61, 0.4f},
                      Bar{500, 0.4f}}) {
    EXPECT_NEAR(UIGamePanel::ComboBarSeconds(b.combo), b.seconds, 1e-5f) << b.combo;
  }

  UIGamePanel* hud = MakeHud();
  Transform* group = hud->goComb->transform();
  hud->PlayerDrive_uiSpeedDEl(M::Combo, "12.00&ct");
  EXPECT_TRUE(Shown(hud->goComb.get()));
  EXPECT_TRUE(Shown(group->Find("ct")->gameObject()));
  EXPECT_EQ(hud->textCombNum->text(), "1");
  EXPECT_TRUE(Shown(hud->goGoldGetInfo.get()));
  Frames(25);
  EXPECT_EQ(hud->textGoldGetNum->text(), "12.00");  // counted up over 0.4 s
  // A pick-up while the combo and the gold gain are shown changes neither.
  hud->PlayerDrive_uiSpeedDEl(M::Combo, "1.00&cp");
  EXPECT_EQ(hud->textCombNum->text(), "1");
  EXPECT_FALSE(Shown(group->Find("cp")->gameObject()));
  EXPECT_EQ(hud->textGoldGetNum->text(), "12.00");
  // A crash within the bar's time counts on and restarts the bar.
  Frames(50);
  hud->PlayerDrive_uiSpeedDEl(M::Combo, "30.00&cc");
  EXPECT_EQ(GlobalStaticData::comboCount, 2);
  EXPECT_EQ(hud->textCombNum->text(), "2");
  EXPECT_FLOAT_EQ(hud->imgCombPro->fillAmount(), 1.0f);
  Frames(60);  // 1.2 s: the gold gain has gone, the bar runs on
  EXPECT_FALSE(Shown(hud->goGoldGetInfo.get()));
  EXPECT_TRUE(Shown(hud->goComb.get()));
  EXPECT_NEAR(hud->imgCombPro->fillAmount(), 0.5f, 0.02f);
  // When it runs out the count is over and every kind's badge is hidden, the cut-short one too.
  Frames(65);
  EXPECT_FALSE(Shown(hud->goComb.get()));
  EXPECT_EQ(GlobalStaticData::comboCount, 0);
  for (const char* k : {"ct", "cp", "cc", "cs"}) EXPECT_FALSE(Shown(group->Find(k)->gameObject())) << k;
  // A pick-up now starts a combo of its own.
  hud->PlayerDrive_uiSpeedDEl(M::Combo, "1.00&cp");
  EXPECT_EQ(hud->textCombNum->text(), "1");
  EXPECT_TRUE(Shown(group->Find("cp")->gameObject()));
}

TEST_F(UIGamePanelTest, TheTargetTheSlideTheDistanceAndTheGoSplash) {
  UIGamePanel* hud = MakeHud();
  // The first destination comes from the stage when the taxi is found; later ones by message.
  hud->PlayerDrive_uiSpeedDEl(M::SetTarget, "dest_pier&Old Pier");
  EXPECT_EQ(hud->stageNameText->text(), "Old Pier");
  EXPECT_EQ(hud->targetImg->sprite(), nullptr) << "no such picture: none rather than a placeholder";

  // The intro slide at a boost: the route, a passenger icon per fare, in and out again.
  hud->PlayerDrive_uiSpeedDEl(M::Timing, "523.4m&1");
  EXPECT_EQ(hud->stageDiscriptionText->text(), "523.4m");
  EXPECT_TRUE(Shown(hud->guest_numImage[0].get()));
  EXPECT_TRUE(Shown(hud->guest_numImage[1].get()));
  EXPECT_FALSE(Shown(hud->guest_numImage[2].get()));
  auto* slide = hud->stageInfoObj->GetComponent<RectTransform>();
  Frames(50);
  EXPECT_FLOAT_EQ(slide->anchoredPosition.x, -640.0f);
  Frames(50);
  EXPECT_NEAR(slide->anchoredPosition.x, 20.0f, 0.5f);
  Frames(100);
  EXPECT_NEAR(slide->anchoredPosition.x, -640.0f, 0.5f);

  // The distance: shown from the boost's end, green closing in, red moving away.
  EXPECT_FALSE(Shown(hud->play_mid.get()));
  hud->PlayerDrive_uiSpeedDEl(M::ShowDistance, "1");
  GameObject* distance = hud->textDisGreen->transform()->parent()->gameObject();
  EXPECT_TRUE(Shown(hud->play_mid.get()));
  EXPECT_TRUE(Shown(distance));
  hud->PlayerDrive_uiSpeedDEl(M::SetDistance, "212.34&0");
  EXPECT_TRUE(Shown(hud->textDisGreen.get()));
  EXPECT_FALSE(Shown(hud->textDisRed.get()));
  EXPECT_EQ(hud->textDisGreen->text(), "212.34");
  hud->PlayerDrive_uiSpeedDEl(M::SetDistance, "212.90&1");
  EXPECT_FALSE(Shown(hud->textDisGreen.get()));
  EXPECT_TRUE(Shown(hud->textDisRed.get()));
  EXPECT_EQ(hud->textDisRed->text(), "212.90");
  hud->PlayerDrive_uiSpeedDEl(M::ShowDistance, "0");
  EXPECT_FALSE(Shown(distance));

  // The go splash: in, three times as big and gone in 2 s; the next one starts small again.
  Image* go = hud->goImg.get();
  EXPECT_FLOAT_EQ(go->color().a, 0.0f);
  hud->PlayerDrive_uiSpeedDEl(M::SetGo, "");
  Frames(3);
  EXPECT_GT(go->color().a, 0.9f);
  Frames(105);
  EXPECT_NEAR(go->transform()->localScale().x, 3.0f, 0.01f);
  EXPECT_NEAR(go->color().a, 0.0f, 0.01f);
  hud->PlayerDrive_uiSpeedDEl(M::SetGo, "");
  Frames(2);
  EXPECT_LT(go->transform()->localScale().x, 1.1f);
  EXPECT_GT(go->color().a, 0.9f);

  // The nitro gauge: the jet's flame exactly while it is full.
  auto* flame = hud->anim_jet->transform()->Find("Flame")->gameObject()->GetComponent<CanvasGroup>();
  hud->PlayerDrive_uiSpeedDEl(M::NirTime, "1");
  EXPECT_TRUE(hud->anim_jet->playing());
  EXPECT_FLOAT_EQ(flame->GetAlpha(), 1.0f);
  hud->PlayerDrive_uiSpeedDEl(M::NirTime, "0.97");
  EXPECT_FALSE(hud->anim_jet->playing());
  EXPECT_FLOAT_EQ(flame->GetAlpha(), 0.0f);
}

TEST_F(UIGamePanelTest, OpeningTheHudTakesTheStagesFuelOnceThePlayerHasWonMoreThanTenStages) {
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  struct Case {
    bool debug;
    int won, power;
    const char* expend;
    int after;
  };
  for (const Case c : {Case{false, 11, 3, "2", 1}, Case{false, 11, 1, "2", 0}, Case{false, 10, 3, "2", 3},
                       Case{true, 11, 3, "2", 3}, Case{false, 11, 3, "two", 3}}) {
    SCOPED_TRACE(std::to_string(c.won) + " won, fuel " + std::to_string(c.power) + ", costs " + c.expend);
    World::Reset();
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<Canvas>();
    Constant::isDebug = c.debug;
    profile.SetStageNum(c.won);
    profile.SetPower(c.power);
    stage_->expend = c.expend;
    Log::SetStderr(false);
    MakeHud();
    Log::SetStderr(true);
    EXPECT_EQ(profile.Power(), c.after);
  }
  Constant::isDebug = true;
}

TEST_F(UIGamePanelTest, ThePauseButtonStopsTheGameUnderThePausePanelExceptInTheTutorial) {
  UIGamePanel* hud = MakeHud();
  UIManager* ui = UIManager::GetInstance();
  // A pause panel made in code stands for its template.
  GameObject* pauseGo = Group(canvas_->transform(), "Pause");
  pauseGo->AddComponent<CanvasGroup>();
  ui->AdoptPanel(UIPanelType::GAME_PAUSE_PANEL, pauseGo->AddComponent<BasePanel>());

  Constant::isDebug = false;
  PlayerPersistentData::Instance().SetGuideStep(2);  // a driving lesson is on
  hud->BtnPauseClick();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(ui->IsCurrentPanel(UIPanelType::GAME_PAUSE_PANEL));

  PlayerPersistentData::Instance().SetGuideStep(100);
  hud->BtnPauseClick();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(ui->IsCurrentPanel(UIPanelType::GAME_PAUSE_PANEL));
  Constant::isDebug = true;
}

}  // namespace fr::test
