/*
 * Builds a drawable's vertices on demand and keeps them until something changes. Setters only
 * raise the dirty flag; GetMesh then compares that flag, the rectangle's size version and the
 * canvas scale with the last build. A rebuild empties the mesh, lets OnPopulateMesh fill it and
 * runs the enabled effects in component order.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/RectTransform.h"

namespace fr {

FR_REGISTER(Graphic, Behaviour);

void Graphic::Reflect(Reflector<Graphic>& r) {
  r.Field("color", &Graphic::color_)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("raycastPadding", &Graphic::raycastPadding);
}

void Graphic::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}

void Graphic::SetAlpha(float a) {
  Color c = color_;
  c.a = a;
  SetColor(c);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  vh.AddQuad(rt->rect(), {0, 0, 1, 1}, color_);
}

const std::vector<UIVertex>& Graphic::GetMesh(float canvasScale) {
  const RectTransform* rt = rectTransform();
  const uint32_t size = rt ? rt->sizeVersion() : 0;
  if (dirty_ || size != builtSize_ || canvasScale != builtScale_ || MeshOutOfDate(canvasScale)) {
    // Lowered before the fill, so that a SetVerticesDirty call made during OnPopulateMesh or by an
    // effect still causes a rebuild next time.
    dirty_ = false;
    builtSize_ = size;
    builtScale_ = canvasScale;
    vh_.Clear();
    OnPopulateMesh(vh_);
    for (const auto& c : gameObject()->components()) {
      auto* fx = dynamic_cast<BaseMeshEffect*>(c.get());
      if (fx && fx->alive() && fx->enabled()) fx->ModifyMesh(vh_);
    }
  }
  return vh_.vertices();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint, raycastPadding);
}

}  // namespace fr
