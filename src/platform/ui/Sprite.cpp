/*
 * Works out a sprite's texture coordinates once, at construction, from its pixel rectangle and
 * page size, and lets scene files store sprites by name, with null for none.
 */
#include "platform/ui/Sprite.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect pixelRect, Vector4 border, Vector2 pivot,
               float texelsPerPixel)
    : name_(std::move(name)), texture_(std::move(texture)), pixelRect_(pixelRect), border_(border), pivot_(pivot) {
  // Turns the page size into rectangle pixels: a page 512 texels wide at 0.5 counts as 1024, so a
  // rectangle at x 256 starts at u 0.25.
  const float k = texelsPerPixel > 0 ? texelsPerPixel : 1.0f;
  const float w = (texture_ ? static_cast<float>(texture_->width()) : 1.0f) / k;
  const float h = (texture_ ? static_cast<float>(texture_->height()) : 1.0f) / k;
  uvPerPixel_ = {1.0f / w, 1.0f / h};
  // Pages are stored bottom row first, so the top-left pixel rectangle flips in v.
  uv_ = {pixelRect_.x / w, 1.0f - (pixelRect_.y + pixelRect_.height) / h, pixelRect_.width / w,
         pixelRect_.height / h};
}

json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& s, RefContext*) {
  return s ? json(s->name()) : json();
}

bool FieldCodec<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& out, const json& j, RefContext*,
                                               GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  // Anything but a name or null is refused, and `out` keeps its old sprite.
  if (!j.is_string()) return false;
  out = SpriteRegistry::Get(j.get<std::string>());
  return true;
}

}  // namespace fr
