/*
 * Turns a string into glyph quads in the canvas's reference units, measuring and rasterising in
 * screen pixels. Setters and reflected fields hold the request; a build picks a size in FitSize,
 * gets a font of that pixel size through FontAt, and lets the font write the vertices. Measuring
 * and drawing keep separate font slots but share one missing-font flag, which switches the build
 * and the texture to the placeholder. The atlas height seen by a build is remembered so that later
 * growth triggers another.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

FR_REGISTER(Text, Graphic);

// Binds the fields themselves, not the setters, so values loaded this way skip the setters'
// clamping; FontAt and FitSize therefore limit sizes again.
void Text::Reflect(Reflector<Text>& r) {
  r.Field("text", &Text::text_)
      .Field("font", &Text::fontPath_)
      .Field("fontSize", &Text::fontSize_)
      .Field("alignment", &Text::alignment_)
      .Field("wrap", &Text::wrap_)
      .Field("bestFit", &Text::bestFit_)
      .Field("shrinkToFit", &Text::shrinkToFit_)
      .Field("minSize", &Text::minSize_)
      .Field("maxSize", &Text::maxSize_);
}

void Text::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  SetVerticesDirty();
}

void Text::SetFont(const std::string& path) {
  if (path == fontPath_) return;
  fontPath_ = path;
  font_.reset();
  measureFont_.reset();
  // Without this reset FontAt would refuse to load the new path after an earlier failure.
  fontMissing_ = false;
  SetVerticesDirty();
}

void Text::SetFontSize(int s) {
  s = std::max(1, s);
  if (s == fontSize_) return;
  fontSize_ = s;
  SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetWrap(bool on) {
  wrap_ = on;
  SetVerticesDirty();
}

void Text::SetBestFit(bool on, int minSize, int maxSize) {
  bestFit_ = on;
  // A reversed pair collapses to the smaller value: (30, 20) gives 20 to 20.
  minSize_ = std::max(1, std::min(minSize, maxSize));
  maxSize_ = std::max(minSize_, maxSize);
  SetVerticesDirty();
}

void Text::SetShrinkToFit(bool on) {
  shrinkToFit_ = on;
  SetVerticesDirty();
}

// Reuses the slot only on an exact pixel size. Passing font_ or measureFont_ keeps a measuring
// size from evicting the drawing size on each build.
std::shared_ptr<Font> Text::FontAt(int px, std::shared_ptr<Font>& slot) {
  // Sizes come from files: keep the rasteriser to sizes a screen can show.
  px = std::clamp(px, 1, kMaxPixels);
  if (slot && slot->pixelSize() == px) return slot;
  if (fontMissing_) return nullptr;
  slot = Font::Load(fontPath_, px);
  if (!slot) {
    // Stops further load attempts, from either slot, until SetFont changes the path.
    fontMissing_ = true;
    static std::unordered_set<std::string>* logged = new std::unordered_set<std::string>();
    if (logged->insert(fontPath_).second) Log::Error("missing font \"" + fontPath_ + "\": drawing the placeholder");
  }
  return slot;
}

Texture* Text::mainTexture() const {
  if (fontMissing_) return SpriteRegistry::Placeholder()->texture();
  return font_ ? font_->atlas() : nullptr;
}

// Growth of the atlas after the build leaves this mesh's uvs stale; the height is the sign of it.
bool Text::MeshOutOfDate(float) const {
  return font_ && font_->atlas() && font_->atlas()->height() != builtAtlasHeight_;
}

int Text::FitSize(float scale, const Rect& r) {
  if (!bestFit_) {
    // A box with no width is a point label placed by its pivot: nothing to fit into.
    if (!shrinkToFit_ || wrap_ || text_.empty() || r.width < 1.0f) return fontSize_;
    auto f = FontAt(static_cast<int>(std::lround(fontSize_ * scale)), measureFont_);
    if (!f) return fontSize_;
    // One line (the common case, rebuilt every frame for counters) is measured without copies.
    float widest = 0;
    if (text_.find('\n') == std::string::npos) {
      widest = f->MeasureWidth(text_);
    } else {
      for (const auto& line : f->BreakLines(text_, 1e9f, false)) widest = std::max(widest, f->MeasureWidth(line));
    }
    const float pxW = r.width * scale;
    // Half a pixel of slack keeps rounding in the measurement from shrinking text that fits.
    if (widest <= pxW + 0.5f) return fontSize_;
    // Widths scale (close enough) linearly with the size; one below the estimate absorbs rounding.
    const int fit = static_cast<int>(std::floor(fontSize_ * pxW / widest)) - 1;
    // For size 40, a 200-pixel box and a 250-pixel line, the estimate is 32, less one is 31. The
    // floor here is 20, so a very long line can still overflow.
    return std::max(std::max(1, fontSize_ / 2), fit);
  }
  minSize_ = std::max(1, std::min(minSize_, maxSize_));  // as read from a file, maybe reversed
  // Measure once at the largest size; text metrics scale (close enough) linearly below it.
  auto f = FontAt(static_cast<int>(std::lround(maxSize_ * scale)), measureFont_);
  if (!f) return fontSize_;
  const float pxW = r.width * scale, pxH = r.height * scale;
  for (int s = maxSize_; s > minSize_; --s) {
    const float k = static_cast<float>(s) / maxSize_;
    // Breaking at pxW / k with the large font equals breaking at pxW with the small one: at k =
    // 0.75 a 300-pixel box is broken at 400.
    const auto lines = f->BreakLines(text_, pxW / k, wrap_);
    bool fits = f->lineHeight() * k * static_cast<float>(lines.size()) <= pxH + 0.5f;
    for (size_t i = 0; fits && i < lines.size(); ++i) fits = f->MeasureWidth(lines[i]) * k <= pxW + 0.5f;
    if (fits) return s;
  }
  // The smallest size is returned untested, so the text may not fit at it.
  return minSize_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const float scale = builtScale() > 0 ? builtScale() : 1.0f;
  const int size = FitSize(scale, r);
  shownSize_ = size;
  auto f = FontAt(static_cast<int>(std::lround(size * scale)), font_);
  if (!f) {
    // The placeholder repeats once per 16 units, at least once each way: a 160 by 32 box asks for
    // 10 by 2.
    vh.AddQuad(r, {0, 0, std::max(1.0f, r.width / 16), std::max(1.0f, r.height / 16)}, color_);
    return;
  }
  if (text_.empty()) {
    // Recorded even without glyphs, or MeshOutOfDate would keep comparing against an old height.
    builtAtlasHeight_ = f->atlas()->height();
    return;
  }
  // A build may add glyphs and grow the atlas, which moves every glyph's uv: build again then.
  const int before = f->atlas()->height();
  // Glyphs are laid out in pixels; 1 / scale brings them back to reference units.
  f->BuildText(vh.vertices(), text_, r, color_, alignment_, wrap_, 1.0f / scale);
  if (f->atlas()->height() != before) {
    vh.Clear();
    f->BuildText(vh.vertices(), text_, r, color_, alignment_, wrap_, 1.0f / scale);
  }
  builtAtlasHeight_ = f->atlas()->height();
}

// Measures at fontSize_, ignoring best fit and shrinking, and breaks without wrapping; dividing by
// scale returns reference units.
float Text::preferredWidth() {
  const float scale = builtScale() > 0 ? builtScale() : 1.0f;
  auto f = FontAt(static_cast<int>(std::lround(fontSize_ * scale)), measureFont_);
  if (!f) return 0;
  float w = 0;
  for (const auto& line : f->BreakLines(text_, 1e9f, false)) w = std::max(w, f->MeasureWidth(line));
  return w / scale;
}

// Depends on the rectangle's current width when wrapping, so the width has to be settled before
// this is asked.
float Text::preferredHeight() {
  const float scale = builtScale() > 0 ? builtScale() : 1.0f;
  auto f = FontAt(static_cast<int>(std::lround(fontSize_ * scale)), measureFont_);
  const RectTransform* rt = rectTransform();
  if (!f || !rt) return 0;
  const auto lines = f->BreakLines(text_, rt->rect().width * scale, wrap_);
  return f->lineHeight() * static_cast<float>(lines.size()) / scale;
}

}  // namespace fr
