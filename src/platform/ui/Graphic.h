#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/ui/VertexHelper.h"

namespace fr {

class RectTransform;

// Something the canvas draws: a mesh in its rectangle's local units, with one texture. Drawn in
// hierarchy order (later siblings and children in front). The mesh is built only when something
// that shapes it changes (SetVerticesDirty, the rectangle's size, the canvas scale); each
// enabled mesh effect on the object edits it after the graphic has filled it.
class Graphic : public Behaviour {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c);
  float alpha() const { return color_.a; }
  void SetAlpha(float a);
  // Hit by pointer raycasts (a graphic that only decorates should say false).
  bool raycastTarget = true;
  // Units the hit area reaches past the rectangle on every side: a small icon button takes a
  // thumb's touch that lands just beside it, without being drawn any larger.
  float raycastPadding = 0;

  RectTransform* rectTransform() const;
  // The texture the mesh samples; null draws plain colour.
  virtual Texture* mainTexture() const { return nullptr; }
  void SetVerticesDirty() { dirty_ = true; }

  // A colour the selectables multiply in (press and disabled tints); not saved.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }

  // The mesh in local units, after the mesh effects; rebuilt here when out of date.
  // `canvasScale` is the canvas's pixels per reference unit (texts rasterise at it).
  const std::vector<UIVertex>& GetMesh(float canvasScale);
  // Whether a screen point hits this graphic (inside its rectangle by default).
  virtual bool Raycast(Vector2 screenPoint) const;

  // Whether drawing moves the mesh by under a pixel so that it starts on a whole pixel (texts:
  // their glyph images then map one to one onto the screen and stay sharp).
  virtual bool snapsToPixels() const { return false; }

  // Layout input: the size the content wants (0 when it has no opinion).
  virtual float preferredWidth() { return 0; }
  virtual float preferredHeight() { return 0; }

  void OnEnable() override { dirty_ = true; }

  static void Reflect(Reflector<Graphic>& r);

 protected:
  // Fills the mesh; the default is the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Extra reasons to rebuild (a text's glyph atlas grew, say).
  virtual bool MeshOutOfDate(float /*canvasScale*/) const { return false; }
  float builtScale() const { return builtScale_; }

  Color color_ = Color::white();

 private:
  Color tint_ = Color::white();
  VertexHelper vh_;
  bool dirty_ = true;
  uint32_t builtSize_ = 0;
  float builtScale_ = 0;
};

}  // namespace fr
