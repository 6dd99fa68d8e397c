#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace fr {

// A TrueType font at one pixel size, with its glyphs rendered on demand (SDL2_ttf) into one
// atlas texture. Works without a GPU: layout and measuring need only the font file.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Resource path ("Fonts/DejaVuSans.ttf"); shared and cached per size. Null when unreadable.
  static std::shared_ptr<Font> Load(const std::string& path, int pixelSize);
  static std::shared_ptr<Font> LoadFile(const std::string& filePath, int pixelSize);
  static void ClearCache();

  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas cell, image rows counted from the top
    float advance = 0;
    bool present = false;
  };

  int pixelSize() const { return size_; }
  float ascent() const { return ascent_; }
  float lineHeight() const { return lineHeight_; }
  // Width of one line of text in pixels (at scale 1).
  float MeasureWidth(const std::string& utf8);
  // Lines as laid out in `width` (no width limit when !wrap); '\n' always breaks.
  std::vector<std::string> BreakLines(const std::string& utf8, float width, bool wrap);
  // Glyph quads (six vertices each, one per visible glyph) of the text placed in `r`.
  void BuildText(std::vector<UIVertex>& out, const std::string& utf8, const Rect& r, const Color& c,
                 TextAnchor anchor, bool wrap, float scale = 1.0f);
  const Glyph* GetGlyph(char32_t cp);
  Texture* atlas() { return atlas_.get(); }

  static std::u32string DecodeUtf8(const std::string& s);
  // Calls `fn` with each code point of `s` (U+FFFD for each byte that is not UTF-8), in order.
  template <class F>
  static void ForEachCodePoint(const std::string& s, F&& fn) {
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<unsigned char>(s[i]);
      const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
      if (len == 0 || i + len > s.size()) {
        fn(char32_t{0xFFFD});  // a stray byte: show a replacement, keep going
        ++i;
        continue;
      }
      char32_t cp = len == 1 ? b : b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (cb & 0x3F);
      }
      if (!ok) {
        fn(char32_t{0xFFFD});
        ++i;
        continue;
      }
      fn(cp);
      i += len;
    }
  }

 private:
  // As BreakLines, into `out` (its strings reused).
  void BreakLinesInto(const std::string& utf8, float width, bool wrap, std::vector<std::string>& out);
  Font() = default;
  bool Grow();

  TTF_Font* font_ = nullptr;
  int size_ = 0;
  float ascent_ = 0, lineHeight_ = 0;
  // Glyphs made so far: the first 256 code points in place (a score's first new digit in the
  // middle of a stage then needs no room), the rest by code point.
  static constexpr char32_t kLatin1 = 256;
  Glyph& Slot(char32_t cp);
  std::array<Glyph, kLatin1> latin1_{};
  std::array<bool, kLatin1> latin1Known_{};
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::shared_ptr<Texture> atlas_;
  int penX_ = 1, penY_ = 1, rowH_ = 0;  // shelf packing, image rows from the top
  std::vector<std::string> lines_;     // BuildText's lines, kept for the next build
  std::string para_;
};

}  // namespace fr
