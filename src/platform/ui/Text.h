#pragma once
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace fr {

// A text in the rectangle: a TrueType font (resource path) at `fontSize` reference units,
// rasterised at the canvas's pixel scale so it stays sharp on any window. Lines break at '\n'
// and, with `wrap`, between words at the rectangle's width. With `bestFit` the size is the
// largest from `minSize` to `maxSize` at which the text fits the rectangle. Without best fit, a
// text that does not wrap and is wider than its rectangle (a long player name on a pill, a
// translated button label) shrinks until its widest line fits, to no less than half its size
// (`shrinkToFit`, on by default), so labels never spill out of their box. A font that cannot
// be read draws a magenta checker over the rectangle, and is logged once.
class Text : public Graphic {
 public:
  static constexpr const char* kDefaultFont = "Fonts/DejaVuSans-Bold.ttf";
  static constexpr int kMaxPixels = 512;  // the largest glyph size rasterised

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  const std::string& font() const { return fontPath_; }
  void SetFont(const std::string& path);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on, int minSize, int maxSize);
  bool shrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool on);
  // The size used by the last build (differs from fontSize with best fit).
  int shownFontSize() const { return shownSize_; }

  Texture* mainTexture() const override;
  bool snapsToPixels() const override { return true; }
  float preferredWidth() override;
  float preferredHeight() override;

  static void Reflect(Reflector<Text>& r);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool MeshOutOfDate(float canvasScale) const override;

 private:
  std::shared_ptr<Font> FontAt(int pixelSize, std::shared_ptr<Font>& slot);
  int FitSize(float scale, const Rect& r);

  std::string text_;
  std::string fontPath_ = kDefaultFont;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool bestFit_ = false;
  bool shrinkToFit_ = true;
  int minSize_ = 10;
  int maxSize_ = 40;

  std::shared_ptr<Font> font_;         // the one the mesh was built with
  std::shared_ptr<Font> measureFont_;  // layout and best-fit measuring
  int builtAtlasHeight_ = 0;
  int shownSize_ = 0;
  bool fontMissing_ = false;
};

}  // namespace fr
