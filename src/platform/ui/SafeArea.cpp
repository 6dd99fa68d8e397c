#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(SafeArea, Behaviour);

void SafeArea::Reflect(Reflector<SafeArea>& r) {
  r.Field("top", &SafeArea::top).Field("bottom", &SafeArea::bottom).Field("extend", &SafeArea::extend);
}

namespace {
// Upright and not mirrored: local y grows with screen y.
bool Upright(const Affine2D& m) { return m.b == 0 && m.c == 0 && m.d > 0 && m.a > 0; }
}  // namespace

Rect SafeArea::InsetParent(const Rect& parent, const Affine2D& m, const Bands& bands) const {
  if (!Upright(m)) return parent;
  float y0 = parent.y, y1 = parent.yMax();
  if (bottom) y0 = std::max(y0, (bands.safeBottomY - m.ty) / m.d);
  if (top) y1 = std::min(y1, (bands.safeTopY - m.ty) / m.d);
  if (y1 < y0) y1 = y0;  // a parent wholly inside a band: nothing left, but never turned inside out
  return {parent.x, y0, parent.width, y1 - y0};
}

void SafeArea::Growth(const Affine2D& m, const Bands& bands, float& down, float& up) const {
  down = up = 0;
  if (!extend || !Upright(m)) return;
  if (bottom) down = std::max(0.0f, bands.safeBottomY) / m.d;
  if (top) up = std::max(0.0f, bands.screenHeight - bands.safeTopY) / m.d;
}

}  // namespace fr
