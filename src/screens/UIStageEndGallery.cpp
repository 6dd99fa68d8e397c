// The gallery's pages of the stage's closing screens, made from their shipped templates through
// the real panel stack over a stand-in HUD: a won and a lost game over (their animations played
// to the end), the retry refused for want of fuel (the alert box), the pause menu and the
// settings card. Written by `farerush --ui-gallery DIR`.
#include <memory>
#include <string>

#include "core/ConfigStage.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "screens/AlertPanel.h"
#include "screens/UIGameOverPanel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UIGallery.h"
#include "ui/UIManager.h"

namespace fr {

namespace {
// A three-fare main stage and a run through it, as the taxi leaves them at the end.
void StageAndRun(bool won) {
  auto stage = std::make_shared<ConfigStage>();
  stage->id = "3";
  stage->map = "city_harbor";
  stage->type = "1";
  stage->guest_num = "3";
  stage->reward = "0:150|1:1";
  stage->rank = "60|40|20|0";
  GlobalStaticData::curStageConfig = stage;
  DynamicStageInfo run;
  run.crazyThrough = 6;
  run.crazyCrash = 12;
  run.crazyStop = 5;
  run.crazyPick = 9;
  run.time = won ? 47.5f : 0.0f;
  run.bSuccess = won;
  run.rank = won ? 1 : 0;
  GlobalStaticData::curStateInfo = run;
}

void Push(UIPanelType over) {
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(over);
  // The entry animations, played out.
  for (int i = 0; i < 150; ++i) World::Get().Step(0.02f);
}

void GameOver(bool won) {
  StageAndRun(won);
  UIManager::GetInstance()->PushPanel(UIPanelType::GAME_OVER_PANEL);
  for (int i = 0; i < 150; ++i) World::Get().Step(0.02f);
  // The gallery pays no one: the sample run stays out of whatever profile is loaded.
  GlobalStaticData::curStageConfig.reset();
}

// A lost run's retry with the tank empty: the fuel alert over the result board.
void NoFuel() {
  StageAndRun(false);
  AlertPanel::Install();
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(UIPanelType::GAME_OVER_PANEL);
  for (int i = 0; i < 150; ++i) World::Get().Step(0.02f);
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const int32_t power = profile.Power();
  profile.SetPower(0);
  if (auto* over = dynamic_cast<UIGameOverPanel*>(ui->GetCurrentPanel())) over->OnClickAgainBtn();
  profile.SetPower(power);
  for (int i = 0; i < 20; ++i) World::Get().Step(0.02f);
  GlobalStaticData::curStageConfig.reset();
}

[[maybe_unused]] const bool kRegistered =
    (UIGallery::AddPage("gameover_won", [](Transform*) { GameOver(true); }),
     UIGallery::AddPage("gameover_lost", [](Transform*) { GameOver(false); }),
     UIGallery::AddPage("gameover_nofuel", [](Transform*) { NoFuel(); }),
     UIGallery::AddPage("pause", [](Transform*) { Push(UIPanelType::GAME_PAUSE_PANEL); }),
     UIGallery::AddPage("settings", [](Transform*) { Push(UIPanelType::SET_PANEL); }), true);
}  // namespace

}  // namespace fr
