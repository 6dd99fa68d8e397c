/*
 * Steps a dial needle by 20 degrees for each tap on a button and sets off the taxi's arrival with
 * the first step. BrakeBtnPress shrinks the button and reports the profile's first press;
 * BrakeBtnClick enlarges it and takes the step through NeedleAnim. They share `start`, the angle
 * the needle is heading for: OnEnter rewinds it and NeedleAnim advances it up to `end`.
 */
#include "screens/UIBrakePanel.h"

#include <algorithm>

#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "driving/TaxiModel.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace fr {

FR_REGISTER(UIBrakePanel, BasePanel);

void UIBrakePanel::Reflect(Reflector<UIBrakePanel>& r) {
  r.Field("brakeBtn", &UIBrakePanel::brakeBtn)
      .Field("needle", &UIBrakePanel::needle)
      .Field("curve", &UIBrakePanel::curve)
      .Method("BrakeBtnPress", &UIBrakePanel::BrakeBtnPress)
      .Method("BrakeBtnClick", &UIBrakePanel::BrakeBtnClick)
      .Method("NeedleAnim", &UIBrakePanel::NeedleAnim);
}

// Keys must be sorted by x, as the first key at or past `t` closes the segment used. Without keys,
// 0.5 gives 1 - 0.5 * 0.5 = 0.75.
float UIBrakePanel::CurveAt(const std::vector<Vector2>& keys, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (keys.empty()) return 1.0f - (1.0f - t) * (1.0f - t);
  if (t <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Vector2 a = keys[i - 1], b = keys[i];
    if (t > b.x) continue;
    const float span = b.x - a.x;
    return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
  }
  return keys.back().y;
}

void UIBrakePanel::OnEnter() {
  BasePanel::OnEnter();
  // A step still running from the last showing would turn the needle away from its starting angle.
  needleSeq_.Kill();
  if (needle) {
    Tween::KillTweensOf(needle);
    needle->SetLocalScale({1, 1, 1});
    Tween::LocalRotate(needle, Vector3{0, 0, -50}, 0.01f).SetUpdate(true);
  }
  if (Button* b = brakeBtn.get()) {
    Tween::KillTweensOf(b->transform());
    b->transform()->SetLocalScale({1, 1, 1});
  }
  start = -50;
}

void UIBrakePanel::BrakeBtnPress() {
  if (Button* b = brakeBtn.get()) Tween::Scale(b->transform(), 0.9f, 0.03f).SetUpdate(true);
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.IsFirstBrakePanel() == 0) {
    GlobalStaticData::AnalyticsEvent("press_brake_ok", "press_brake_ok", "press_brake_ok");
    profile.SetIsFirstBrakePanel(1);
    // Kept at once: a phone app is often killed rather than closed, and the event is once a profile.
    profile.SaveAccount();
  }
}

void UIBrakePanel::BrakeBtnClick() {
  NeedleAnim();
  if (Button* b = brakeBtn.get()) Tween::Scale(b->transform(), 1.2f, 0.03f).SetUpdate(true);
}

void UIBrakePanel::NeedleAnim() {
  if (start >= end) return;
  if (start == -50) {
    GameObject* go = GameObject::Find("TaxiModel");
    if (TaxiModel* model = go ? go->GetComponent<TaxiModel>() : nullptr) {
      model->ArriveDestination();
    } else {
      Log::Warning(name + "no \"TaxiModel\" in the scene to play the arrival");
    }
  }
  // The steps go -30, -10, 10, 30, 50, and then the check at the top ignores further taps.
  // Advancing before the needle check keeps the arrival to one call even without a needle.
  start += 20;
  if (!needle) return;
  needleSeq_.Kill();
  const std::vector<Vector2>& keys = curve;
  // The ease captures its own copy of the keys, so it does not read the panel's `curve` while it
  // plays.
  needleSeq_ = Sequence::Create()
                   .Append(Tween::LocalRotate(needle, Vector3{0, 0, static_cast<float>(start)}, 0.5f)
                               .SetEase([keys](float t) { return CurveAt(keys, t); }))
                   .Join(Tween::Scale(needle, 1.1f, 0.02f))
                   .Insert(0.05f, Tween::Scale(needle, 1.0f, 0.02f))
                   .SetUpdate(true)
                   .SetTarget(gameObject());
}

}  // namespace fr
