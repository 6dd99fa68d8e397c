#pragma once
#include <array>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class GameObject;
class Image;
class Transform;
class UIStageDataPanel;

// The wheel of stage buttons. Choosing the button at place i turns the wheel so that the button
// comes round to the left (the buttons turn back the other way and stay upright), pushes it out
// a little, fades a glow in behind it and slides the stage card in from the right; closing the
// card undoes it all.
class UIStagePanelAnim : public Behaviour {
 public:
  static constexpr int kPlaces = 5;

  std::vector<Ref<GameObject>> stageItemArr;  // the buttons, in place order (at most five)
  Ref<UIStageDataPanel> DataPanel;           // the card that slides in
  Ref<Image> image;                          // the glow behind the chosen button

  void Start() override;
  void OnDestroy() override;

  // `index` is the chosen button's place; anything outside 0..4, or a place with no button, is
  // logged and ignored.
  void PlaySelectAnim(int index);
  void HidStageDataPanel();

  // The place of the button the card was opened for, or -1.
  int chosen() const { return chosen_; }
  // Where the wheel turns for each place and where the chosen button moves to (wheel space).
  static float AngleOf(int place) { return kAngle[static_cast<size_t>(place)]; }
  static Vector3 MovePosOf(int place) { return kMovePos[static_cast<size_t>(place)]; }
  static Vector3 CardShownPos() { return {-8, 131, 0}; }
  static Vector3 CardHiddenPos() { return {864, 0, 0}; }

  static void Reflect(Reflector<UIStagePanelAnim>& r);

 private:
  static const std::array<float, kPlaces> kAngle;
  static const std::array<Vector3, kPlaces> kMovePos;

  void RecordPositions();
  void KillTweens();
  void MoveBack(int place, float delay);
  // The difficulty plates of the buttons other than `chosen` (all of them with -1) shown or hidden.
  void ShowDifficultyPlates(bool on, int chosen);
  Transform* Item(int place) const;

  std::array<Vector3, kPlaces> posArr{};
  bool recorded_ = false;
  int chosen_ = -1;
};

}  // namespace fr
