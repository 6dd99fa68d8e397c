#include "screens/UILoading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ConfigLoader.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "platform/FileReader.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace fr {

FR_REGISTER(UILoading, Behaviour);

void UILoading::Reflect(Reflector<UILoading>& r) {
  r.Field("loadingText", &UILoading::loadingText)
      .Field("loadingImage", &UILoading::loadingImage)
      .Field("tCircle", &UILoading::tCircle)
      .Field("light", &UILoading::light);
}

void UILoading::Awake() {
  if (!singleton) singleton = this;
}

void UILoading::OnDestroy() {
  if (singleton == this) singleton = nullptr;
}

void UILoading::Start() {
  ShowProgress(0);
  World::Get().StartRoutine(this, LoadInSteps());
  if (tCircle) {
    Tween::LocalRotate(tCircle, {0, 0, -360}, 4.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  }
  if (light) {
    Tween::LocalRotate(light->transform(), {0, 0, -360}, 24.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  }
}

Routine UILoading::LoadInSteps() {
  for (const std::string& name : ConfigLoader::FileNames()) {
    ++totalStep;
    ++loadStep;
    const auto req = FileReader::Read(ConfigLoader::GetConfigFilePath(name));
    do {
      co_await NextFrame{};
    } while (!req->isDone());
    std::optional<ConfigList> list = ConfigLoader::DecodeRead(*req);  // logs what went wrong
    if (!list) {
      failed_ = true;
      Log::Error("loading stopped: the table " + name + " could not be read");
      co_return;
    }
    dic[name] = std::move(*list);
    --loadStep;
    ++stepsDone_;
  }
  ++totalStep;
  ConfigLoader::FillLookupTables(dic);
  ++stepsDone_;
  co_await NextFrame{};
  // The gameplay manager's pre-load ran when this scene was built, before this.
  ++totalStep;
  PlayerPersistentData::Instance().Load();
  ++stepsDone_;
  bLoaded = true;
}

float UILoading::progress() const {
  return std::clamp(static_cast<float>(stepsDone_) / static_cast<float>(kSteps), 0.0f, 1.0f);
}

void UILoading::ShowProgress(float fill) {
  if (loadingImage) loadingImage->SetFillAmount(fill);
  if (loadingText) loadingText->SetText(std::to_string(static_cast<int>(std::floor(fill * 100.0f + 1e-4f))) + "%");
}

void UILoading::Update() {
  if (handedOff_) return;
  if (failed_) {
    // The game cannot go on without its tables: say so rather than leave the bar standing.
    if (loadingText) loadingText->SetText("The game data could not be loaded");
    return;
  }
  if (loadStep == 0 && bLoaded && shownFull_) {
    HandOff();
    return;
  }
  if (totalStep > 0) ShowProgress(progress());
  // The full bar gets one frame on the screen before the splash screen replaces it.
  shownFull_ = loadStep == 0 && bLoaded;
}

void UILoading::HandOff() {
  // Once: the splash load is queued for the end of this frame, and a second request would
  // select the stage and queue the load again.
  handedOff_ = true;
  GlobalStaticData::curSceneName = "Main";
  if (GlobalStaticData::IsGuide()) {
    GlobalStaticData::SetCurStageConfig("10000");
    GlobalStaticData::curSceneName = "super_neo4_3";
  }
  Log::Info("loading done; next scene " + GlobalStaticData::curSceneName);
  SceneManager::LoadScene("Splash");
}

}  // namespace fr
