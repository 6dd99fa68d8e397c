#include "driving/PlayerInput.h"

#include <cmath>
#include <cstdlib>

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"

namespace fr {

void PlayerInput::Reflect(Reflector<PlayerInput>& r) {
  r.Ignore({"touchMoveDir"})
      .Field("Ping", &PlayerInput::Ping)
      .Field("lPress", &PlayerInput::lPress)
      .Field("isLeft", &PlayerInput::isLeft);
}

FR_REGISTER(PlayerInput, Behaviour);

namespace {
bool InHoldBand(float y) { return y > PlayerInput::kHoldBandLow && y < PlayerInput::kHoldBandHigh; }
// The half test halves the width as a whole number, as the screen's pixel count is.
bool OnLeftHalf(float x, int screenWidth) { return x <= static_cast<float>(screenWidth / 2); }
}  // namespace

void PlayerInput::Update() {
  if (Input::GetKeyDown(KeyCode::Space)) Renderer::PlayRadialBlur(1.0f);
  const float now = Time::time();
  // The hold is checked before this frame's touches, so a lift in the same frame as the hold
  // running out still drifts first and then cancels.
  CheckHold(now);
  if (Input::touchCount() > 0) HandleTouch(Input::GetTouch(0), now, Screen::width());
}

void PlayerInput::CheckHold(float now) {
  if (IsStart && !lPress && now - LastTime > Ping) {
    lPress = true;
    gameObject()->SendMessage("Drift", {isLeft});
  }
}

void PlayerInput::HandleTouch(const Touch& touch, float now, int screenWidth) {
  switch (touch.phase) {
    case TouchPhase::Began: {
      startFingerPos = touch.position;
      startFingerId = touch.fingerId;
      isLeft = OnLeftHalf(touch.position.x, screenWidth);
      if (InHoldBand(touch.position.y)) {
        IsStart = true;
        LastTime = now;
        lPress = false;
      }
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      if (startFingerId != touch.fingerId) break;  // its touch-down was never seen
      startFingerId = -1;
      const bool startInBand = InHoldBand(startFingerPos.y);
      if (touch.phase == TouchPhase::Ended) {
        nowFingerPos = touch.position;
        xMoveDistance = std::fabs(nowFingerPos.x - startFingerPos.x);
        yMoveDistance = std::fabs(nowFingerPos.y - startFingerPos.y);
        if (Vector2::Distance(startFingerPos, nowFingerPos) <= kTapDistance) {
          isLeft = OnLeftHalf(nowFingerPos.x, screenWidth);
        } else if (xMoveDistance > yMoveDistance) {
          gameObject()->SendMessage("ChangeLine", {nowFingerPos.x <= startFingerPos.x, false});
        } else if (nowFingerPos.y <= startFingerPos.y) {
          gameObject()->SendMessage("TurnBack");
        }
      }
      if (startInBand) EndTouchOrHit(now);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      break;
  }
}

void PlayerInput::EndTouchOrHit(float now) {
  if (IsStart) {
    IsStart = false;
    LastTime = now;
    lPress = false;
    isLeft = false;
  }
  gameObject()->SendMessage("CancelDrift");
}

}  // namespace fr
