#include "screens/UITopPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/PlayerPersistentData.h"
#include "flow/DelegateManager.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UGUISpriteAnim.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UITopPanel, BasePanel);

void UITopPanel::Reflect(Reflector<UITopPanel>& r) {
  r.Field("coinText", &UITopPanel::coinText)
      .Field("powerImages", &UITopPanel::powerImages)
      .Field("playerNameText", &UITopPanel::playerNameText)
      .Field("btn1", &UITopPanel::btn1)
      .Field("btn2", &UITopPanel::btn2)
      .Field("btn3", &UITopPanel::btn3)
      .Field("fuelTimer", &UITopPanel::fuelTimer)
      .Method("StartResume", &UITopPanel::StartResume)
      .Method("StageBtnClick", &UITopPanel::StageBtnClick)
      .Method("QuestBtnClick", &UITopPanel::QuestBtnClick)
      .Method("TaxiBtnClick", &UITopPanel::TaxiBtnClick)
      .Method("SetBtnClick", &UITopPanel::SetBtnClick);
}

void UITopPanel::Start() {
  subscription_ = DelegateManager::Subscribe(
      [this](Constant::DelegateType t, const std::string& p) { DelegateFunc(t, p); }, this);
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const int32_t before = profile.Power();
  profile.ResumePowerOffline(WallClock::TimeStamp(true));
  if (profile.Power() != before) {
    Log::Info("fuel " + std::to_string(before) + " -> " + std::to_string(profile.Power()) + " while the menu was closed");
  }
  ShowPlayerInfo();
  nextPointAt_ = Time::time() + static_cast<float>(Constant::resumePowerTime);
  Invoke("StartResume", static_cast<float>(Constant::resumePowerTime));
}

float UITopPanel::SecondsToNextPoint() const { return std::max(0.0f, nextPointAt_ - Time::time()); }

void UITopPanel::Update() {
  if (!fuelTimer) return;
  if (!fuelTimeText_) fuelTimeText_ = fuelTimer->GetComponentInChildren<Text>(true);
  const bool full = PlayerPersistentData::Instance().Power() >= PlayerPersistentData::kMaxPower;
  const int seconds = full ? -1 : static_cast<int>(std::ceil(SecondsToNextPoint()));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  fuelTimer->SetActive(!full);
  if (!full && fuelTimeText_) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    fuelTimeText_->SetText(buf);
  }
}

void UITopPanel::OnDestroy() {
  DelegateManager::Unsubscribe(subscription_);
  subscription_ = 0;
  // From now on the time away from the menu counts as offline.
  PlayerPersistentData::Instance().SetSysTime(WallClock::TimeStamp(true));
}

void UITopPanel::StartResume() {
  if (resumeRoutine_ && World::Get().IsRoutineRunning(resumeRoutine_)) return;
  resumeRoutine_ = World::Get().StartRoutine(this, ResumePower(1));
}

Routine UITopPanel::ResumePower(int32_t add) {
  while (true) {
    PlayerPersistentData::Instance().ResumePower(add);
    ShowPlayerInfo();
    nextPointAt_ = Time::time() + static_cast<float>(Constant::resumePowerTime);
    co_await WaitForSeconds{static_cast<float>(Constant::resumePowerTime)};
  }
}

void UITopPanel::ShowPlayerInfo() {
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (coinText) {
    // The whole part, toward zero, of a float that may be anything the store held.
    const double c = static_cast<double>(profile.Coins());
    const long long whole = c >= 9.2e18 ? INT64_MAX : (c <= -9.2e18 ? INT64_MIN : static_cast<long long>(c));
    coinText->SetText(std::to_string(whole));
  }
  const int lit = MarksFor(profile.Power());
  for (int i = 0; i < kMarks; ++i) {
    if (Image* img = powerImages[static_cast<size_t>(i)]) img->gameObject()->SetActive(i < lit);
  }
  if (playerNameText) playerNameText->SetText(profile.Nick());
}

void UITopPanel::DelegateFunc(Constant::DelegateType delegateType, const std::string& param) {
  switch (delegateType) {
    case Constant::DelegateType::RefreshTopPanelBtn: PlayBtnAnim(param); break;
    case Constant::DelegateType::RefreshTopPanel: ShowPlayerInfo(); break;
  }
}

Button* UITopPanel::ButtonAt(int index) const {
  switch (index) {
    case 0: return btn1;
    case 1: return btn2;
    case 2: return btn3;
    default: return nullptr;
  }
}

float UITopPanel::BottomShift(const Button* b) {
  const auto* rt = b->GetComponent<RectTransform>();
  // Only a button anchored to the bottom edge follows it.
  if (!rt || rt->anchorMin.y != 0 || rt->anchorMax.y != 0) return 0;
  const Rect& within = rt->parentRect();
  // Not laid out yet: the heights stand as they are.
  if (!(within.height > 0)) return 0;
  return within.y + kLaidOutHalfHeight;
}

void UITopPanel::MoveButton(int index, float y, bool play) {
  Button* b = ButtonAt(index);
  if (!b) return;
  Transform* t = b->transform();
  // A tween still running on the button would fight the new one over its height.
  Tween::KillTweensOf(t);
  Tween::LocalMoveY(t, y + BottomShift(b), kBtnAnimSeconds).SetEase(Ease::OutBack);
  if (auto* anim = b->GetComponentInChildren<UGUISpriteAnim>(true)) {
    if (play) {
      anim->Play();
    } else {
      anim->Pause();
    }
  }
}

void UITopPanel::PlayBtnAnim(const std::string& type) {
  int next = -1;
  const auto r = std::from_chars(type.data(), type.data() + type.size(), next);
  if (r.ec != std::errc() || r.ptr != type.data() + type.size()) next = -1;
  // Raising the button that is already up only raises it again: lowering it at the same
  // moment would start two tweens on one button.
  if (next != lastType_ && lastType_ >= 0 && lastType_ <= 2) {
    MoveButton(lastType_, kRestY[static_cast<size_t>(lastType_)], false);
  }
  lastType_ = next;
  if (next >= 0 && next <= 2) MoveButton(next, kRaisedY[static_cast<size_t>(next)], true);
}

bool UITopPanel::CanSwitchTo(UIPanelType target) {
  UIManager* ui = UIManager::GetInstance();
  return ui->CanTopClick() && !ui->IsCurrentPanel(target);
}

void UITopPanel::SwitchTo(UIPanelType target) {
  SoundManager::Get().PlayClip(Constant::ad_touch, false, 1.0f);
  if (!CanSwitchTo(target)) return;
  UIManager* ui = UIManager::GetInstance();
  // A screen opened over another (the garage from a stage card) is switched away together with
  // the one beneath: that one would show through behind the new screen with its card still
  // open, and come back as it was left, under the wrong tab.
  ui->PushPanel(target, ui->StackSnapshot().size() <= 1);
}

void UITopPanel::StageBtnClick() { SwitchTo(UIPanelType::STAGESELECT_PANEL); }
void UITopPanel::QuestBtnClick() { SwitchTo(UIPanelType::QUEST_PANEL); }
void UITopPanel::TaxiBtnClick() { SwitchTo(UIPanelType::CAR_SELECT_PANEL); }

void UITopPanel::SetBtnClick() {
  if (!UIManager::GetInstance()->CanTopClick()) return;
  UIManager::GetInstance()->PushPanel(UIPanelType::SET_PANEL);
}

}  // namespace fr
