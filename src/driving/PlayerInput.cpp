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
  if (Input::touchCount() > 0) {
    const Touch first = Input::GetTouch(0);
    Frame(&first, Time::time(), Screen::width());
  } else {
    Frame(nullptr, Time::time(), Screen::width());
  }
}

void PlayerInput::Frame(const Touch* touch, float now, int screenWidth) {
  // A hold is a finger seen still down once `Ping` has passed. The hold is checked before this
  // frame's touch, so a finger seen held that then moves drifts first and then swipes; but a
  // lift of the held finger in this frame's touch means no frame saw it held that long: a tap or
  // a swipe, not a hold. The time between two frames says nothing of how long the finger was
  // down: a tap's press and lift come within a frame and the lift is read a frame later, and on
  // a slow phone, at a hitch, or in the browser on a software renderer that frame can be longer
  // than `Ping` (every tap drifted, and in the tutorial a drift before its lesson changes lane).
  const bool lifted = touch && touch->fingerId == startFingerId &&
                      (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled);
  if (!lifted) CheckHold(now);
  if (touch) HandleTouch(*touch, now, screenWidth);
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
