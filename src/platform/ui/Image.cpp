/*
 * Turns a sprite, or a plain colour, into the vertices of a stretched, nine-sliced or partly
 * filled rectangle. Setters store a value and mark the mesh dirty, and OnPopulateMesh later reads
 * them all together when Graphic::GetMesh rebuilds. The sprite also supplies the texture and the
 * preferred size, which are null and 0 without one.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(Image, Graphic);

void Image::Reflect(Reflector<Image>& r) {
  r.Field("sprite", &Image::sprite_)
      .Field("imageType", &Image::type_)  // "type" names the component class in scene files
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Field("pixelsPerUnitMultiplier", &Image::borderScale_);
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetVerticesDirty();
}

void Image::SetType(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}

void Image::SetFillAmount(float a) {
  // Clamped before the comparison, so setting 1.3 on an image that is already full causes no
  // rebuild.
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == fillAmount_) return;
  fillAmount_ = a;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int o) {
  fillOrigin_ = o;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool cw) {
  fillClockwise_ = cw;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
  preserveAspect_ = on;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
  fillCenter_ = on;
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float k) {
  borderScale_ = std::max(0.01f, k);
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  // With equal anchors the parent adds nothing to the size, so sizeDelta alone gives the
  // rectangle's size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite_->size();
  SetVerticesDirty();
}

Texture* Image::mainTexture() const { return sprite_ ? sprite_->texture() : nullptr; }

float Image::preferredWidth() { return sprite_ ? sprite_->size().x : 0; }
float Image::preferredHeight() { return sprite_ ? sprite_->size().y : 0; }

void Image::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const Rect uv = sprite_ ? sprite_->uv() : Rect{0, 0, 1, 1};
  if (preserveAspect_ && sprite_ && type_ != Type::Sliced) {
    // Fit the sprite inside the rectangle, centred on the pivot's share of the spare room.
    const Vector2 s = sprite_->size();
    // The smaller ratio makes both sides fit. A 50 by 50 sprite in a 200 by 100 rectangle gets k =
    // 2 and draws at 100 by 100; with pivot.x at 0.5, half of the spare 100 units goes to its
    // left.
    const float k = std::min(r.width / s.x, r.height / s.y);
    const float w = s.x * k, h = s.y * k;
    r = {r.x + (r.width - w) * rt->pivot.x, r.y + (r.height - h) * rt->pivot.y, w, h};
  }
  std::vector<UIVertex>& out = vh.vertices();
  switch (type_) {
    case Type::Simple:
      Canvas2D::BuildQuad(out, r, uv, color_);
      break;
    case Type::Sliced:
      if (sprite_ && sprite_->hasBorder()) {
        // The border is passed twice: in rectangle units, scaled by k, and in texture coordinates,
        // unscaled. A 10 pixel border with k = 2 is thus drawn 20 units wide from the same 10
        // pixels of the sprite.
        const Vector4& b = sprite_->border();
        const Vector2 t = sprite_->uvPerPixel();
        const float k = borderScale_;
        Canvas2D::BuildNineSlice(out, r, uv, Vector4(b.x * k, b.y * k, b.z * k, b.w * k),
                                 Vector4(b.x * t.x, b.y * t.y, b.z * t.x, b.w * t.y), color_, fillCenter_);
      } else {
        // A sliced image without a border is stretched whole; preserveAspect was already passed
        // over for this type.
        Canvas2D::BuildQuad(out, r, uv, color_);
      }
      break;
    case Type::Filled:
      Canvas2D::BuildFilled(out, r, uv, fillMethod_, fillAmount_, fillOrigin_, fillClockwise_, color_);
      break;
  }
}

}  // namespace fr
