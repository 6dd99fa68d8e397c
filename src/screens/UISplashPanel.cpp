#include "screens/UISplashPanel.h"

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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

void UISplashPanel::Update() {
  if (!operation) return;
  const float p = operation->progress();
  if (p <= 0.0f || p > 1.0f) return;
  if (loadingImage) loadingImage->SetFillAmount(p);
  if (tCar) tCar->SetLocalPosition({CarX(p), -807, 0});
}

}  // namespace fr
