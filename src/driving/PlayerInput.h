#pragma once
#include "core/Constant.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// Turns the first finger on the screen into the taxi's moves, sent by name to the taxi's
// controller ("Drift", "ChangeLine", "TurnBack", "CancelDrift"), which decides whether the taxi
// may make them now:
//   - a finger held more than `Ping` seconds drifts toward the half of the screen it went down on;
//   - lifting it ends the drift hold;
//   - a swipe mostly sideways changes lane that way;
//   - a swipe down (or straight sideways-and-down in equal parts) turns back; a swipe up does nothing.
// Positions are screen pixels, origin bottom-left. The bands within 200 px of the bottom and from
// 1800 px up never start a hold, whatever the screen size.
//
// A touch is judged only from a touch-down this component saw, for the same finger: the first
// touch of a stage, a second finger that becomes the first when the first lifts, or a touch that
// began before the stage, never read as a swipe from a stale start. A touch the system cancels
// ends the hold like a lift but is no swipe.
class PlayerInput : public Behaviour {
 public:
  static constexpr float kHoldBandLow = 200.0f;
  static constexpr float kHoldBandHigh = 1800.0f;
  static constexpr float kTapDistance = 20.0f;

  float Ping = 0.2f;         // hold time before a held finger drifts
  bool lPress = false;       // the current hold has sent its drift
  bool isLeft = false;       // the hold (or the last tap) is on the left half

  void Update() override;

  // One frame at game time `now`: the hold timer, then the first touch of the frame (none:
  // no finger is down) on a screen `screenWidth` pixels wide. What Update does with the frame's
  // input; public so that the gesture rules can be exercised directly.
  void Frame(const Touch* touch, float now, int screenWidth);
  // One touch of this frame, without the hold timer.
  void HandleTouch(const Touch& touch, float now, int screenWidth);
  // The hold timer: sends "Drift" once the finger has been down long enough.
  void CheckHold(float now);
  // Whether the first touch (or the pointer) is over a UI element. The game draws no UI that
  // takes touches yet, so this is always false.
  bool IsTouchInGo() const { return false; }

  static void Reflect(Reflector<PlayerInput>& r);

 private:
  void EndTouchOrHit(float now);

  Vector2 startFingerPos;
  int startFingerId = -1;     // the finger whose touch-down was recorded, -1 when none
  float xMoveDistance = 0;
  float yMoveDistance = 0;
  Vector2 nowFingerPos;
  bool IsStart = false;  // a hold is being timed
  float LastTime = 0;
};

}  // namespace fr
