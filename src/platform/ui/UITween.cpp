/*
 * Builds tweens that read and write one UI component through small lambdas. Each function first
 * checks the component with Usable and returns a default Tween if it is null or destroyed, so a
 * bad call logs a warning and animates nothing. The lambdas hold the raw pointer, which is why the
 * component must also be the tween's target.
 */
#include "platform/ui/UITween.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fr {

namespace {
bool Usable(const Object* o, const char* what) {
  if (o && o->alive()) return true;
  Log::Warning(std::string("UI tween: no ") + what + " (null or destroyed)");
  return false;
}
}  // namespace

Tween UITween::Fade(Graphic* g, float endAlpha, float duration) {
  if (!Usable(g, "graphic")) return {};
  return Tween::Fade(g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, endAlpha, duration);
}

Tween UITween::Fade(CanvasGroup* g, float endAlpha, float duration) {
  if (!Usable(g, "canvas group")) return {};
  return Tween::Fade(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, endAlpha, duration);
}

// The setter writes the whole colour, so the alpha of `end` counts as well.
Tween UITween::ColorTo(Graphic* g, const Color& end, float duration) {
  if (!Usable(g, "graphic")) return {};
  return Tween::To<Color>([g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, end, duration).SetTarget(g);
}

Tween UITween::FillAmount(Image* img, float end, float duration) {
  if (!Usable(img, "image")) return {};
  return Tween::To<float>([img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); }, end, duration)
      .SetTarget(img);
}

Tween UITween::AnchorPos(RectTransform* rt, Vector2 end, float duration) {
  if (!Usable(rt, "rect transform")) return {};
  return Tween::To<Vector2>([rt] { return rt->anchoredPosition; }, [rt](Vector2 v) { rt->anchoredPosition = v; }, end,
                            duration)
      .SetTarget(rt);
}

Tween UITween::SizeDelta(RectTransform* rt, Vector2 end, float duration) {
  if (!Usable(rt, "rect transform")) return {};
  return Tween::To<Vector2>([rt] { return rt->sizeDelta; }, [rt](Vector2 v) { rt->sizeDelta = v; }, end, duration)
      .SetTarget(rt);
}

// Starts at `from` and never reads the number the text shows now.
Tween UITween::Count(Text* t, float from, float to, float duration, std::function<std::string(float)> format) {
  if (!Usable(t, "text")) return {};
  // Calling an empty std::function throws, so a default takes its place: 3.14159 becomes "3.14".
  // snprintf cuts longer output to 31 characters.
  if (!format) {
    format = [](float v) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", v);
      return std::string(buf);
    };
  }
  // `format` is captured by copy, as the tween calls it after this function has returned.
  return Tween::Value(from, to, duration, [t, format](float v) { t->SetText(format(v)); }).SetTarget(t);
}

}  // namespace fr
