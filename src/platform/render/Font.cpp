/*
 * Opens TrueType fonts through SDL_ttf, renders glyphs into an atlas texture when they are first
 * asked for, and turns text into textured quads. BuildText splits the text into lines, measures
 * them and emits the quads; measuring and building both go through GetGlyph, so either may add to
 * the atlas. Glyph sizes and advances are kept at scale 1, and BuildText applies the scale. Layout
 * overwrites the scratch members lines_ and para_, so two threads must not lay out text with one
 * Font at the same time.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/Log.h"
#include "platform/render/RenderResources.h"

namespace fr {

namespace {
// Weak pointers, so the cache keeps no font alive: once the last user lets go, the entry expires
// and the next Load opens the file again.
std::map<std::pair<std::string, int>, std::weak_ptr<Font>>& Cache() {
  static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> c;
  return c;
}
constexpr int kAtlasWidth = 512;
}  // namespace

Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

std::shared_ptr<Font> Font::LoadFile(const std::string& filePath, int pixelSize) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("font engine: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(filePath.c_str(), std::max(1, pixelSize));
  if (!f) {
    Log::Error("cannot open font " + filePath + ": " + TTF_GetError());
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->font_ = f;
  font->size_ = pixelSize;
  font->ascent_ = static_cast<float>(TTF_FontAscent(f));
  font->lineHeight_ = static_cast<float>(TTF_FontLineSkip(f));
  // Room for two rows of glyphs to start with (a label's few glyphs, a counter's digits, mostly
  // fill less than one), in a power-of-two height; Grow doubles it when a font needs more.
  int rows = 64;
  while (rows < 2 * (TTF_FontHeight(f) + 1) + 1) rows *= 2;
  font->atlas_ = std::make_shared<Texture>(kAtlasWidth, rows, std::vector<uint8_t>(static_cast<size_t>(kAtlasWidth) * rows * 4, 0));
  font->atlas_->SetName(filePath + " atlas");
  return font;
}

// A failed load is not stored, so a later call tries the file again. An expired entry is
// overwritten under the same key.
std::shared_ptr<Font> Font::Load(const std::string& path, int pixelSize) {
  auto& c = Cache();
  const auto key = std::make_pair(path, pixelSize);
  if (auto it = c.find(key); it != c.end()) {
    if (auto f = it->second.lock()) return f;
  }
  auto f = LoadFile(RenderResources::Resolve(path), pixelSize);
  if (f) c[key] = f;
  return f;
}

// Fonts still held elsewhere stay valid, but a later Load of the same path and size makes a second
// object with its own atlas.
void Font::ClearCache() { Cache().clear(); }

std::u32string Font::DecodeUtf8(const std::string& s) {
  std::u32string out;
  ForEachCodePoint(s, [&](char32_t cp) { out.push_back(cp); });
  return out;
}

// Doubles the atlas height, or returns false once it has reached 4096 rows. Glyph cells keep their
// x and y, because those count from the top.
bool Font::Grow() {
  const int w = atlas_->width(), h = atlas_->height();
  if (h >= 4096) return false;
  // Texture rows run bottom-up, so the old image keeps its place at the top of the new one.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 2 * 4, 0);
  // For a 512 x 64 atlas the old pixels go in at byte 512 * 64 * 4 = 131072, the upper half of the
  // new image.
  std::memcpy(&px[static_cast<size_t>(w) * h * 4], atlas_->pixels().data(), atlas_->pixels().size());
  // Same texture object: batches already queued this frame keep a valid pointer.
  atlas_->Replace(w, h * 2, std::move(px));
  return true;
}

// The returned reference stays valid as more glyphs arrive: the array does not move, and
// unordered_map keeps its elements in place when it rehashes.
Font::Glyph& Font::Slot(char32_t cp) {
  if (cp < kLatin1) {
    latin1Known_[cp] = true;
    return latin1_[cp];
  }
  return glyphs_[cp];
}

const Font::Glyph* Font::GetGlyph(char32_t cp) {
  if (cp < kLatin1) {
    if (latin1Known_[cp]) return &latin1_[cp];
  } else if (auto it = glyphs_.find(cp); it != glyphs_.end()) {
    return &it->second;
  }
  Glyph g;
  int minx, maxx, miny, maxy, adv;
  // A code point the font lacks is stored as a blank glyph with zero advance, so it takes no room
  // in a line and the font is not asked again.
  if (!TTF_GlyphIsProvided32(font_, cp) || TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) {
    return &(Slot(cp) = g);
  }
  g.advance = static_cast<float>(adv);
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
  if (raw) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s && s->w > 0 && s->h > 0) {
      // Starts a new shelf when the glyph and its one-texel gap would pass the right edge. The gap
      // keeps linear filtering from picking up a neighbour.
      if (penX_ + s->w + 1 > atlas_->width()) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
      }
      while (penY_ + s->h + 1 > atlas_->height()) {
        if (!Grow()) break;
      }
      // A glyph that still does not fit keeps its advance but is not marked present, so the text
      // around it holds its place.
      if (penY_ + s->h + 1 <= atlas_->height() && s->w + 2 <= atlas_->width()) {
        SDL_LockSurface(s);
        const int H = atlas_->height(), W = atlas_->width();
        for (int y = 0; y < s->h; ++y) {
          const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
          // Surface rows run top-down and texture rows bottom-up: with H = 64 and penY_ = 1, the
          // glyph's first row lands in texture row 62.
          uint8_t* dst = &atlas_->pixels()[(static_cast<size_t>(H - 1 - (penY_ + y)) * W + penX_) * 4];
          std::memcpy(dst, src, static_cast<size_t>(s->w) * 4);
        }
        SDL_UnlockSurface(s);
        atlas_->MarkDirty();
        g.x = penX_;
        g.y = penY_;
        g.w = s->w;
        g.h = s->h;
        g.present = true;
        penX_ += s->w + 1;
        rowH_ = std::max(rowH_, s->h);
      }
    }
    if (s) SDL_FreeSurface(s);
  }
  return &(Slot(cp) = g);
}

float Font::MeasureWidth(const std::string& utf8) {
  float w = 0;
  bool done = false;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp == '\n') done = true;
    if (!done) w += GetGlyph(cp)->advance;
  });
  return w;
}

std::vector<std::string> Font::BreakLines(const std::string& utf8, float width, bool wrap) {
  std::vector<std::string> lines;
  BreakLinesInto(utf8, width, wrap, lines);
  return lines;
}

void Font::BreakLinesInto(const std::string& utf8, float width, bool wrap, std::vector<std::string>& out) {
  // The lines go into `out`'s existing strings where it has them, so that laying out the same
  // short text again (a clock, a counter) uses no new memory.
  size_t n = 0;
  const auto add = [&](const std::string& line) {
    if (n < out.size()) {
      out[n] = line;
    } else {
      out.push_back(line);
    }
    ++n;
  };
  // Empty text still yields one empty line, and a trailing '\n' adds an empty line after it.
  size_t start = 0;
  std::string& para = para_;
  while (start <= utf8.size()) {
    size_t nl = utf8.find('\n', start);
    para.assign(utf8, start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!wrap || MeasureWidth(para) <= width) {
      add(para);
    } else {
      // Greedy word wrap; a word wider than the line stays whole on its own line.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && MeasureWidth(candidate) > width) {
          add(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      add(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  out.resize(n);
}

void Font::BuildText(std::vector<UIVertex>& out, const std::string& utf8, const Rect& r, const Color& c,
                     TextAnchor anchor, bool wrap, float scale) {
  std::vector<std::string>& lines = lines_;
  // Widths are measured at scale 1, so the limit is divided by the scale: a rect 200 wide at scale
  // 2 wraps at 100.
  BreakLinesInto(utf8, r.width / std::max(1e-3f, scale), wrap, lines);
  const int a = static_cast<int>(anchor);
  const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float lh = lineHeight_ * scale;
  const float blockH = lh * static_cast<float>(lines.size());
  // Middle example: r.y = 0, height 100 and two lines of 20 give top = (100 + 40) / 2 = 70, and
  // the block ends at 30.
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
  for (const auto& line : lines) {
    // Measuring also renders the line's missing glyphs, so the atlas size is settled before the
    // uvs of this line are worked out.
    const float w = MeasureWidth(line) * scale;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
    ForEachCodePoint(line, [&](char32_t cp) {
      const Glyph* g = GetGlyph(cp);
      if (g->present && cp != ' ') {
        const float aw = static_cast<float>(atlas_->width()), ah = static_cast<float>(atlas_->height());
        const Rect q{x, top - g->h * scale, g->w * scale, g->h * scale};
        // Atlas image rows count from the top; uv v counts from the bottom.
        const Rect uv{g->x / aw, 1.0f - (g->y + g->h) / ah, g->w / aw, g->h / ah};
        Canvas2D::BuildQuad(out, q, uv, c);
      }
      x += g->advance * scale;
    });
    top -= lh;
  }
}

}  // namespace fr
