/*
 * Draws a texture as one quad whose texture coordinates come from uvRect_. Without a texture it
 * hands out the placeholder's, since a null one would draw plain colour.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

FR_REGISTER(RawImage, Graphic);

void RawImage::Reflect(Reflector<RawImage>& r) {
  r.Field("texture", &RawImage::texture_).Field("uvRect", &RawImage::uvRect_);
}

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
  if (t && !t->repeat) t->repeat = true;  // scrolling rectangles leave 0..1
  texture_ = std::move(t);
  SetVerticesDirty();
}

void RawImage::SetUVRect(const Rect& r) {
  uvRect_ = r;
  SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
  return texture_ ? texture_.get() : SpriteRegistry::Placeholder()->texture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  // Reflect binds texture_ directly, past SetTexture, so repeating is switched on here as well.
  if (texture_ && !texture_->repeat) texture_->repeat = true;
  vh.AddQuad(rt->rect(), uvRect_, color_);
}

}  // namespace fr
