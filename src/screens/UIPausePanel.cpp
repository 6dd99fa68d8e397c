#include "screens/UIPausePanel.h"

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/SoundManager.h"
#include "platform/Time.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "screens/StageSelectRules.h"
#include "ui/UIManager.h"
#include "world/Utils.h"

namespace fr {

FR_REGISTER(UIPausePanel, BasePanel);

void UIPausePanel::Reflect(Reflector<UIPausePanel>& r) {
  r.Field("imgSoundOff", &UIPausePanel::imgSoundOff)
      .Method("RefreshData", &UIPausePanel::RefreshData)
      .Method("BtnBackClick", &UIPausePanel::BtnBackClick)
      .Method("BtnSoundClick", &UIPausePanel::BtnSoundClick)
      .Method("BtnRestartClick", &UIPausePanel::BtnRestartClick)
      .Method("BtnExitClick", &UIPausePanel::BtnExitClick)
      .Method("BtnSetClick", &UIPausePanel::BtnSetClick);
}

void UIPausePanel::OnEnter() {
  BasePanel::OnEnter();
  leaving_ = false;
  RefreshData();
  GlobalStaticData::PauseGame(true);
  // The HUD's pause button stops the clock before pushing this panel; so does any other way in.
  Time::SetTimeScale(0.0f);
}

void UIPausePanel::RefreshData() {
  if (Image* off = imgSoundOff.get()) off->gameObject()->SetActive(!SoundManager::Get().enabled());
}

void UIPausePanel::ResumeGame() {
  GlobalStaticData::PauseGame(false);
  // The physics step too: a pause taken during a slow motion (an arrival, a time-out) would
  // otherwise leave the slow step behind for the rest of the stage and the next one.
  Time::SetTimeScale(1.0f);
  Time::SetFixedDeltaTime(0.02f);
}

void UIPausePanel::BtnBackClick() {
  if (leaving_) return;
  if (UIManager* ui = UIManager::GetInstance()) ui->BackToLastPanel();
  ResumeGame();
}

void UIPausePanel::BtnSoundClick() {
  SoundManager& sound = SoundManager::Get();
  sound.SwitchSound(!sound.enabled());
  RefreshData();
}

void UIPausePanel::BtnSetClick() {
  if (leaving_) return;
  if (UIManager* ui = UIManager::GetInstance()) ui->PushPanel(UIPanelType::SET_PANEL);
}

void UIPausePanel::OnResume() {
  BasePanel::OnResume();
  RefreshData();  // the settings card may have switched the sound
}

void UIPausePanel::BtnRestartClick() {
  if (leaving_) return;
  // A new crush run is a new opening of the crush stage: it waits out the same cooldown as a start
  // from the stage list (else a restart just before the clock ran out gave endless crush runs).
  // The fuel is not tested here: a normal stage pays its fuel again when its HUD opens.
  if (GlobalStaticData::IsCrysh() && !Constant::isDebug) {
    PlayerPersistentData& profile = PlayerPersistentData::Instance();
    const int64_t now = Utils::GetTimeStamp(true);
    const int64_t remain = StageSelectRules::CryshRemain(now, profile.LastCryshTime());
    if (remain > 0) {
      GlobalStaticData::ShowAlert(StageSelectRules::CryshAlert(remain));
      return;
    }
    profile.SetLastCryshTime(now);
    profile.SaveSystem();
  }
  leaving_ = true;
  ResumeGame();
  const auto& cfg = GlobalStaticData::curStageConfig;
  GlobalStaticData::curSceneName = cfg ? ConfigClass::Text(cfg->map) : std::string("Main");
  SceneManager::LoadScene("Splash");
}

void UIPausePanel::BtnExitClick() {
  if (leaving_) return;
  leaving_ = true;
  ResumeGame();
  GlobalStaticData::curSceneName = "Main";
  SceneManager::LoadScene("Splash");
}

}  // namespace fr
