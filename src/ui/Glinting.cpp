/*
 * Drives the emission colour of the object's material through hue, saturation and value fields
 * shared by the colour setters and the glow routine. StartGlinting launches a routine that lifts
 * the value from minBrightness and then holds it, writing the colour each frame until StopGlinting
 * ends it. Without a renderer or material the colour writes are skipped.
 */
#include "ui/Glinting.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace fr {

FR_REGISTER(Glinting, Behaviour);

namespace {
void RgbToHsv(const Color& c, float& h, float& s, float& v) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
  } else if (mx == c.r) {
    // Adding 6 before the modulo keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 =
    // 5.5, then 5.5 / 6, about 0.917.
    h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f) / 6.0f;
  } else if (mx == c.g) {
    h = ((c.b - c.r) / d + 2.0f) / 6.0f;
  } else {
    h = ((c.r - c.g) / d + 4.0f) / 6.0f;
  }
}

Color HsvToRgb(float h, float s, float v) {
  // Hue wraps, so 1 is the same as 0. Pure green has hue 1/3, which lands in sector 2 with f = 0
  // and returns (0, v, 0).
  const float hh = (h - std::floor(h)) * 6.0f;
  const int i = static_cast<int>(hh) % 6;
  const float f = hh - std::floor(hh);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}
}  // namespace

void Glinting::Reflect(Reflector<Glinting>& r) {
  r.Field("minBrightness", &Glinting::minBrightness)
      .Field("maxBrightness", &Glinting::maxBrightness)
      .Field("rate", &Glinting::rate)
      .Method("TurnGreen", &Glinting::TurnGreen)
      .Method("TurnRed", &Glinting::TurnRed)
      .Method("StopGlinting", &Glinting::StopGlinting);
}

void Glinting::Awake() {
  _renderer = GetComponent<MeshRenderer>();
  _material = _renderer ? _renderer->material() : nullptr;
  if (_material) _material->EnableKeyword(_keyword);
  _deltaBrightness = maxBrightness - minBrightness;
  TurnGreen();
}

void Glinting::SetColorFromHsv() {
  if (_material) _material->SetColor(_colorName, HsvToRgb(_h, _s, _v));
}

void Glinting::TurnGreen() {
  RgbToHsv(Color{0, 1, 0, 1}, _h, _s, _v);
  SetColorFromHsv();
}

void Glinting::TurnRed() {
  RgbToHsv(Color{1, 0, 0, 1}, _h, _s, _v);
  SetColorFromHsv();
}

void Glinting::StartGlinting(Color theColor) {
  if (_material) _material->EnableKeyword(_keyword);
  // The running routine is stopped first so that two never write the same fields; a handle of 0
  // means none is running.
  if (_glinting) World::Get().StopRoutine(_glinting);
  _glinting = World::Get().StartRoutine(this, IEGlinting(theColor));
}

void Glinting::StopGlinting() {
  if (_material) _material->DisableKeyword(_keyword);
  if (_glinting) World::Get().StopRoutine(_glinting);
  _glinting = 0;
}

Routine Glinting::IEGlinting(Color theColor) {
  RgbToHsv(theColor, _h, _s, _v);
  // Only hue and saturation come from the given colour; its own brightness is replaced by the
  // starting level.
  _v = minBrightness;
  _deltaBrightness = maxBrightness - minBrightness;
  bool rising = true;
  for (;;) {
    if (rising) {
      _v += _deltaBrightness * Time::deltaTime() * rate;
      // The test follows the step, so the held value can end a little above the maximum: from 0 to
      // 0.5 at rate 1 with 0.25 s frames, it goes 0.25, 0.5, 0.75 and stays there. A full rise
      // takes about 1 / rate seconds.
      rising = _v <= maxBrightness;
    }
    SetColorFromHsv();
    co_await NextFrame{};
  }
}

void Glinting::OnValidate() {
  if (minBrightness < 0 || minBrightness > 1) {
    minBrightness = 0;
    Log::Error("最低亮度超出取值范围[0, 1]，已重置为0。");
  }
  if (maxBrightness < 0 || maxBrightness > 1) {
    maxBrightness = 1;
    Log::Error("最高亮度超出取值范围[0, 1]，已重置为1。");
  }
  // Runs after both range checks, so it compares values already within 0 to 1; 0.8 and 0.5 become
  // 0 and 1.
  if (maxBrightness <= minBrightness) {
    minBrightness = 0;
    maxBrightness = 1;
    Log::Error("最低亮度[MinBrightness]必须低于最高亮度[MaxBrightness]，已分别重置为0/1！");
  }
  if (rate < 0.2f || rate > 30.0f) {
    rate = 1;
    Log::Error("闪烁频率超出取值范围[0.2, 30.0]，已重置为1.0。");
  }
  _deltaBrightness = maxBrightness - minBrightness;
  float v = 0;
  // A local takes the value, so hue and saturation return to green while the current brightness is
  // kept.
  RgbToHsv(Color{0, 1, 0, 1}, _h, _s, v);
}

}  // namespace fr
