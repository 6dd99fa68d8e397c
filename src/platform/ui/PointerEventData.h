#pragma once
#include "platform/math/Vector3.h"

namespace fr {

class GameObject;

// One finger's pointer as the handlers see it. Positions are screen pixels from the bottom-left.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;          // since the previous frame
  Vector2 pressPosition;  // where the finger went down
  float clickTime = 0;    // unscaled time of the press
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  GameObject* pointerEnter = nullptr;  // the object under the finger
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object that takes the drag
  // Set by a handler to keep the event from the objects above it (for bubbling events).
  bool used = false;
  void Use() { used = true; }
};

}  // namespace fr
