#include "screens/UISplashPanel.h"

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/WebPackages.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/AlertPanel.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UISplashPanel, BasePanel);

void UISplashPanel::Reflect(Reflector<UISplashPanel>& r) {
  r.Field("loadingText", &UISplashPanel::loadingText)
      .Field("loadingImage", &UISplashPanel::loadingImage)
      .Field("tCar", &UISplashPanel::tCar)
      .Field("light", &UISplashPanel::light)
      .Field("fStartX", &UISplashPanel::fStartX);
}

void UISplashPanel::Start() {
  if (loadingImage) loadingImage->SetFillAmount(0);
  if (tCar) tCar->SetLocalPosition({CarX(0), -807, 0});
  World::Get().StartRoutine(this, loadScene());
  if (light) {
    Tween::LocalRotate(light->transform(), {0, 0, -360}, 24.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  }
}

Routine UISplashPanel::loadScene() {
  std::string next = GlobalStaticData::curSceneName;
  if (next.empty()) {
    Log::Error("Splash: no scene to load next; going to the menus");
    next = GlobalStaticData::curSceneName = "Main";
  }
  if (next != "Main") {
    // A stage run is about to begin: it starts from a fresh record (and combo), whether it
    // came from the stage list, the again button, the restart button or the tutorial.
    GlobalStaticData::curStateInfo = DynamicStageInfo{};
    GlobalStaticData::comboCount = 0;
  }
  // A map whose content is not in yet (the browser build) is downloaded first. Natively, and
  // for content that came with the game, this takes no frame.
  while (!WebPackages::IsReady(next)) {
    WebPackages::Request(next);
    fetching_ = next;
    downloaded_ = true;
    while (WebPackages::Get(next).state == WebPackages::State::Fetching) co_await NextFrame{};
    if (WebPackages::IsReady(next)) break;
    Log::Error("Splash: the map \"" + next + "\" could not be downloaded: " + WebPackages::Get(next).error);
    if (loadingText) loadingText->SetText("Download failed");
    ShowDownloadFailed();
    UIManager* ui = UIManager::GetInstance();
    // Until the alert is closed, by its button (retry), its cross or the back key (menu).
    while (dynamic_cast<AlertPanel*>(ui->GetCurrentPanel())) co_await NextFrame{};
    if (!retry_) {
      Log::Info("Splash: download given up; going back to the menus");
      next = GlobalStaticData::curSceneName = "Main";
      break;
    }
    Log::Info("Splash: downloading \"" + next + "\" again");
  }
  fetching_.clear();
  if (loadingText && downloaded_) loadingText->SetText("Loading...");
  operation = SceneManager::LoadSceneAsync(next);
  while (!operation->isDone()) co_await NextFrame{};
  if (operation->failed() && next != "Main") {
    // A map that is not shipped (logged by the scene manager): back to the menus rather than
    // a splash screen that never ends.
    Log::Error("Splash: the scene \"" + next + "\" could not be loaded; going back to the menus");
    GlobalStaticData::curSceneName = "Main";
    operation = SceneManager::LoadSceneAsync("Main");
  }
}

void UISplashPanel::ShowDownloadFailed() {
  retry_ = false;
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(UIPanelType::ALERT_PANEL);
  auto* alert = dynamic_cast<AlertPanel*>(ui->GetCurrentPanel());
  if (!alert) {
    // No box to ask with: the routine sees no alert and goes back to the menus.
    Log::Error("Splash: the alert panel could not be shown");
    return;
  }
  alert->ShowAlert([this] { retry_ = true; }, kDownloadFailedText);
  if (Button* b = alert->confirmButton.get()) {
    if (Text* label = b->GetComponentInChildren<Text>()) label->SetText("RETRY");
  }
}

void UISplashPanel::ShowBar(float p) {
  if (loadingImage) loadingImage->SetFillAmount(p);
  if (tCar) tCar->SetLocalPosition({CarX(p), -807, 0});
}

void UISplashPanel::Update() {
  if (!fetching_.empty()) {
    const WebPackages::Status s = WebPackages::Get(fetching_);
    if (s.state != WebPackages::State::Fetching) return;
    ShowBar(0.5f * s.progress);
    if (loadingText) loadingText->SetText("Downloading... " + std::to_string(static_cast<int>(s.progress * 100.0f)) + "%");
    return;
  }
  if (!operation) return;
  const float p = operation->progress();
  if (p <= 0.0f || p > 1.0f) return;
  ShowBar(downloaded_ ? 0.5f + 0.5f * p : p);
}

}  // namespace fr
