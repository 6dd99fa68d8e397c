#include "screens/MainSceneUI.h"

#include "core/GlobalStaticData.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "screens/AlertPanel.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(MainSceneUI, Behaviour);

void MainSceneUI::Reflect(Reflector<MainSceneUI>& r) {
  // "type" names the component's class in scene files, so the field goes by another key there.
  r.Field("panelType", &MainSceneUI::type).Field("topPanel", &MainSceneUI::topPanel);
}

void MainSceneUI::Start() {
  // Before the first panel: a panel's own start may already have something to tell.
  const bool splash = type == UIPanelType::SPLASH_PANEL;
  AlertPanel::Install(splash);
  UIManager* ui = UIManager::GetInstance();
  ui->SetTopPanel(topPanel.get());
  ui->PushPanel(type);
  // The music source sits under the main camera in every scene that plays music.
  AudioSource* bgm = nullptr;
  if (GameObject* cam = GameObject::FindWithTag("MainCamera")) bgm = cam->GetComponentInChildren<AudioSource>();
  SoundManager::Get().LoadBgAudio(bgm);
  if (GlobalStaticData::curSceneName == "Main" && resumeGuide) resumeGuide();
  // What the loading screen could not show (that progress cannot be saved) comes last, on top
  // of the menu or the map; the splash screen is gone too soon to read it.
  if (!splash) GlobalStaticData::ShowKeptAlerts();
}

}  // namespace fr
