#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenHandle.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class Transform;

// The brake mini-game over the HUD at each arrival: every tap on the brake button moves the
// needle 20 degrees, from -50 to 50 in five taps; the first tap also plays the taxi's arrival.
// Its animations run on real time, as the game is in slow motion while it is shown. The taxi
// closes it (a back step) when the next passenger boards; at the end of the stage the game-over
// panel takes its place.
class UIBrakePanel : public BasePanel {
 public:
  Ref<Button> brakeBtn;
  Transform* needle = nullptr;
  // The ease of each needle step: (time, progress) keys from (0, 0) to (1, 1), straight between
  // keys; empty for a plain ease-out.
  std::vector<Vector2> curve;

  void OnEnter() override;
  void BrakeBtnPress();
  void BrakeBtnClick();
  void NeedleAnim();

  int32_t angle() const { return start; }
  // The progress of `curve` at time `t` (0..1).
  static float CurveAt(const std::vector<Vector2>& keys, float t);

  static void Reflect(Reflector<UIBrakePanel>& r);

 private:
  int32_t start = -50;
  int32_t end = 50;
  TweenHandle needleSeq_;
};

}  // namespace fr
