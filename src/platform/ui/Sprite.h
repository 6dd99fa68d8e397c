#pragma once
#include <memory>
#include <string>

#include "platform/render/Canvas2D.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Texture.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"

namespace fr {

// A named piece of an atlas page: where it sits on the page, its nine-slice border and pivot.
// Sprites are shared (the registry owns them); a missing one is the placeholder, which draws a
// magenta checker so that a wrong name shows on screen.
class Sprite {
 public:
  // `texelsPerPixel`: texels of the page per pixel of the rect (0.5 on a half-scale page, whose
  // rects and borders stay in the full page's pixels so that layouts do not change).
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect pixelRect, Vector4 border = {},
         Vector2 pivot = {0.5f, 0.5f}, float texelsPerPixel = 1.0f);

  const std::string& name() const { return name_; }
  Texture* texture() const { return texture_.get(); }
  const std::shared_ptr<Texture>& sharedTexture() const { return texture_; }
  // Pixels on the page at full scale (the reference screen's pixels), origin top-left of the
  // image file.
  const Rect& pixelRect() const { return pixelRect_; }
  // Texture coordinates per pixel of pixelRect (x, y): what a border in pixels spans in uv.
  const Vector2& uvPerPixel() const { return uvPerPixel_; }
  // Texture coordinates (origin bottom-left, as the renderer samples).
  const Rect& uv() const { return uv_; }
  // Nine-slice border in pixels: left, bottom, right, top.
  const Vector4& border() const { return border_; }
  bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  const Vector2& pivot() const { return pivot_; }
  Vector2 size() const { return {pixelRect_.width, pixelRect_.height}; }
  bool isPlaceholder() const { return placeholder_; }

 private:
  friend class SpriteRegistry;
  std::string name_;
  std::shared_ptr<Texture> texture_;
  Rect pixelRect_;
  Rect uv_;
  Vector2 uvPerPixel_;
  Vector4 border_;
  Vector2 pivot_;
  bool placeholder_ = false;
};

// Scene files name sprites by their atlas name ("Icons/coin").
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static bool Read(std::shared_ptr<Sprite>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<Sprite>& s, RefContext*);
};

}  // namespace fr
