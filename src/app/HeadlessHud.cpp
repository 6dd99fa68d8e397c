#include "app/HeadlessHud.h"

#include <algorithm>

#include "core/ConfigClass.h"
#include "core/GlobalStaticData.h"
#include "driving/PlayerDrive.h"
#include "platform/scene/GameObject.h"

namespace fr {

namespace {
float Number(const std::string& text) {
  float v = 0;
  return ConfigClass::TryParseSingle(text, v) ? v : 0.0f;
}
}  // namespace

HeadlessHud::HeadlessHud(PlayerDrive& drive) : drive_(&drive) {
  token_ = drive.uiSpeedDEl.Subscribe([this](Constant::MsgType type, const std::string& text) { OnMessage(type, text); });
}

HeadlessHud::~HeadlessHud() {
  if (PlayerDrive* d = drive_.get()) d->uiSpeedDEl.Unsubscribe(token_);
}

void HeadlessHud::OnMessage(Constant::MsgType type, const std::string& text) {
  using M = Constant::MsgType;
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  switch (type) {
    case M::Timing: {
      // Later boosts (the next passengers) only show the route again; the clock runs on.
      const auto& cfg = GlobalStaticData::curStageConfig;
      if (cfg && timeLeft_ == 0.0f) {
        timeLeft_ = Number(ConfigClass::Text(cfg->time));
        run.time = timeLeft_;
      }
      isTiming_ = true;
      break;
    }
    case M::AddTiming:
      // The further passenger's seconds go on the clock that ends the run.
      run.time += Number(text);
      timeLeft_ += Number(text);
      break;
    case M::StopTiming: isTiming_ = false; break;
    case M::Combo: {
      const std::string kind = text.substr(text.find('&') + 1);
      if (kind == "cp" && comboShown_) break;
      comboShown_ = true;
      GlobalStaticData::comboCount += 1;
      comboBarLeft_ = std::max(0.4f, 2.4f - 0.1f * static_cast<float>((GlobalStaticData::comboCount - 1) / 3));
      break;
    }
    default: break;
  }
}

void HeadlessHud::Tick(float dt) {
  if (comboShown_) {
    comboBarLeft_ -= dt;
    if (comboBarLeft_ <= 0.0f) {
      comboShown_ = false;
      GlobalStaticData::comboCount = 0;
    }
  }
  if (GlobalStaticData::isPause || !isTiming_) return;
  const bool crush = GlobalStaticData::IsCrysh();
  if (!crush && GlobalStaticData::IsFirstDay()) return;  // the first day has no clock
  DynamicStageInfo& run = GlobalStaticData::curStateInfo;
  run.time -= dt;
  if (run.time >= 0.0f) return;
  run.time = 0;
  isTiming_ = false;
  // A trip already ended (the taxi stopped) is not ended again by the clock.
  PlayerDrive* d = drive_.get();
  if (!d || d->taxiState == Constant::TaxiState::Idel) return;
  d->gameObject()->SendMessage(crush ? "ArriveDestination" : "TimeOver");
}

}  // namespace fr
