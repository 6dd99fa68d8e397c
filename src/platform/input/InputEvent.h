#pragma once
#include "platform/math/Vector3.h"

namespace fr {

// A raw input happening, from the platform or from a script; Input::BeginFrame folds the queued
// ones into the frame's state. Positions are pixels, origin bottom-left.
struct InputEvent {
  enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCanceled, MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Quit };
  Kind kind = Kind::TouchBegan;
  int id = 0;  // finger id, mouse button (0 left, 1 right, 2 middle) or key code
  Vector2 position;
};

}  // namespace fr
