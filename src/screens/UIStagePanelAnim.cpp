#include "screens/UIStagePanelAnim.h"

#include <string>

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITween.h"
#include "core/GlobalStaticData.h"
#include "screens/UIStageDataPanel.h"

namespace fr {

FR_REGISTER(UIStagePanelAnim, Behaviour);

// Each turn brings its place round to the left of the wheel. The push-out of place 4 is the
// mirror of its place on the wheel (upper right), so that it, too, ends on the left beside the
// card rather than under it.
const std::array<float, UIStagePanelAnim::kPlaces> UIStagePanelAnim::kAngle = {60.0f, 7.0f, -60.0f, -175.0f, -210.0f};
const std::array<Vector3, UIStagePanelAnim::kPlaces> UIStagePanelAnim::kMovePos = {
    Vector3{-179, 309, 0}, Vector3{-382, 39, 0}, Vector3{-188, -326, 0}, Vector3{359, -38, 0}, Vector3{343, 198, 0}};

void UIStagePanelAnim::Reflect(Reflector<UIStagePanelAnim>& r) {
  r.Field("stageItemArr", &UIStagePanelAnim::stageItemArr)
      .Field("DataPanel", &UIStagePanelAnim::DataPanel)
      .Field("image", &UIStagePanelAnim::image);
}

Transform* UIStagePanelAnim::Item(int place) const {
  if (place < 0 || place >= kPlaces || place >= static_cast<int>(stageItemArr.size())) return nullptr;
  GameObject* go = stageItemArr[static_cast<size_t>(place)].get();
  return go ? go->transform() : nullptr;
}

void UIStagePanelAnim::RecordPositions() {
  if (recorded_) return;
  recorded_ = true;
  if (stageItemArr.size() > kPlaces) Log::Warning("stage wheel: more than five buttons; the rest stay still");
  for (int i = 0; i < kPlaces; ++i) {
    if (Transform* t = Item(i)) {
      // Before the canvas has laid the wheel out, the placement is only in the rectangle.
      Vector3 p = t->localPosition();
      if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) p = {rt->anchoredPosition.x, rt->anchoredPosition.y, p.z};
      posArr[static_cast<size_t>(i)] = p;
      t->SetSiblingIndex(5);
    }
  }
}

void UIStagePanelAnim::Start() {
  RecordPositions();
  if (Image* img = image.get()) UITween::Fade(img, 0.0f, 0.01f);
}

void UIStagePanelAnim::OnDestroy() { KillTweens(); }

void UIStagePanelAnim::KillTweens() {
  Tween::KillTweensOf(transform());
  Tween::KillTweensOf(this);
  for (int i = 0; i < kPlaces; ++i) {
    if (Transform* t = Item(i)) Tween::KillTweensOf(t);
  }
  if (UIStageDataPanel* card = DataPanel.get()) Tween::KillTweensOf(card->transform());
  if (Image* img = image.get()) Tween::KillTweensOf(img);
}

void UIStagePanelAnim::MoveBack(int place, float delay) {
  Transform* t = Item(place);
  if (!t) return;
  Sequence::Create()
      .AppendInterval(delay)
      .Append(Tween::LocalMove(t, posArr[static_cast<size_t>(place)], 0.4f))
      .SetTarget(t);
  t->SetSiblingIndex(6);
}

void UIStagePanelAnim::ShowDifficultyPlates(bool on, int chosen) {
  for (int i = 0; i < kPlaces; ++i) {
    Transform* t = Item(i);
    if (!t || i == chosen) continue;
    // The place holds the stage button, which holds its plate.
    for (Transform* button : t->children()) {
      if (Transform* plate = button->FindChild("Difficulty")) plate->gameObject()->SetActive(on);
    }
  }
}

void UIStagePanelAnim::PlaySelectAnim(int index) {
  Transform* chosen = Item(index);
  if (!chosen) {
    Log::Error("stage wheel: no button at place " + std::to_string(index));
    return;
  }
  RecordPositions();  // a press can come before the first Start (a panel entered and used at once)
  KillTweens();
  // A second choice while the card is open (or while the wheel is still closing): every other
  // button goes back to its place, so none is left pushed out.
  for (int i = 0; i < kPlaces; ++i) {
    if (i != index) MoveBack(i, 0.0f);
  }
  chosen_ = index;

  if (Transform* qiu = transform()->FindChild("qiu")) qiu->gameObject()->SetActive(false);
  const float a = kAngle[static_cast<size_t>(index)];
  Tween::LocalRotate(transform(), {0, 0, a}, 1.0f).SetEase(Ease::OutBack);
  for (int i = 0; i < kPlaces; ++i) {
    if (Transform* t = Item(i)) Tween::LocalRotate(t, {0, 0, -a}, 1.0f).SetEase(Ease::OutBack);
  }
  Sequence::Create()
      .AppendInterval(0.1f)
      .Append(Tween::LocalMove(chosen, kMovePos[static_cast<size_t>(index)], 0.4f))
      .SetTarget(chosen);
  if (UIStageDataPanel* card = DataPanel.get())
    Tween::LocalMove(card->transform(), CardShownPos(), 0.5f).SetEase(Ease::OutBack);
  if (Image* img = image.get()) {
    UITween::Fade(img, 1.0f, 0.2f);
    img->transform()->SetSiblingIndex(20);
  }
  chosen->SetSiblingIndex(50);
  // The other buttons' plates would peek out from under the card's edges, reading as part of it.
  // A second choice while the card is open: the newly chosen button's plate comes back first.
  ShowDifficultyPlates(true, -1);
  ShowDifficultyPlates(false, index);
}

void UIStagePanelAnim::HidStageDataPanel() {
  GlobalStaticData::curStageConfig.reset();
  if (Transform* qiu = transform()->FindChild("qiu")) qiu->gameObject()->SetActive(true);
  KillTweens();
  if (UIStageDataPanel* card = DataPanel.get())
    Tween::LocalMove(card->transform(), CardHiddenPos(), 0.5f).SetEase(Ease::OutBack);
  Tween::LocalRotate(transform(), {0, 0, 0}, 1.0f).SetEase(Ease::OutBack);
  for (int i = 0; i < kPlaces; ++i) {
    if (Transform* t = Item(i)) {
      Tween::LocalRotate(t, {0, 0, 0}, 1.0f).SetEase(Ease::OutBack);
      MoveBack(i, 0.1f);
    }
  }
  if (Image* img = image.get()) {
    UITween::Fade(img, 0.0f, 0.2f);
    img->transform()->SetSiblingIndex(1);
  }
  ShowDifficultyPlates(true, -1);
  chosen_ = -1;
}

}  // namespace fr
