#pragma once
#include <string>
#include <vector>

#include "platform/render/Canvas2D.h"

namespace fr {

// The buttons (and toggles, sliders) a finger could press right now, as a player sees the screen: active, enabled and
// interactable (canvas groups included), with their centre on the screen and not covered there
// by anything else that takes the touch. For scripted sweeps of the menus (`--list-buttons`
// prints them as they change, a "pick" tap presses one of them).
struct ShownButton {
  std::string path;  // names from the root object, "Canvas/UITopPanel/Btn2"
  Rect screen;       // on-screen rectangle in pixels, origin bottom-left
};

class ShownButtons {
 public:
  // Sorted by path (then by position, for buttons sharing a path), so that a list is the same
  // on every run of the same frames.
  static std::vector<ShownButton> List(int width, int height);
  static std::string PathOf(const class GameObject* go);
};

}  // namespace fr
