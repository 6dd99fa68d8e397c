#pragma once
#include "platform/math/Vector3.h"

namespace fr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels with the origin bottom-left.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  float deltaTime = 0;    // since the finger last moved
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace fr
