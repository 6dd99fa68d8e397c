#pragma once
#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/tween/Tween.h"

namespace fr {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

// Tweens of UI values, made through the engine's tweening: each takes the component as its
// target (Tween::KillTweensOf(image) stops them; a destroyed one drops them). Moves, scales and
// rotations of UI objects are the ordinary transform tweens (UI world positions are screen pixels).
class UITween {
 public:
  static Tween Fade(Graphic* g, float endAlpha, float duration);
  static Tween Fade(CanvasGroup* g, float endAlpha, float duration);
  static Tween ColorTo(Graphic* g, const Color& end, float duration);
  static Tween FillAmount(Image* img, float end, float duration);
  static Tween AnchorPos(RectTransform* rt, Vector2 end, float duration);
  static Tween SizeDelta(RectTransform* rt, Vector2 end, float duration);
  // A number counted from `from` to `to` into a text, written by `format` (two decimals by default).
  static Tween Count(Text* t, float from, float to, float duration, std::function<std::string(float)> format = {});
};

}  // namespace fr
