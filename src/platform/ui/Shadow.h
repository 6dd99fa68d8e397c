#pragma once
#include "platform/math/Color.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/ui/BaseMeshEffect.h"

namespace fr {

// A mesh effect that draws a copy of the graphic behind it, offset by `effectDistance`
// (reference units; x right, y up) in `effectColor` (its alpha times the graphic's own).
class Shadow : public BaseMeshEffect {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{2, -2};

  void ModifyMesh(VertexHelper& vh) override;

  static void Reflect(Reflector<Shadow>& r);

 protected:
  // Appends to `out` a copy of `src` moved by (dx, dy) in the effect colour.
  void AddCopy(const std::vector<UIVertex>& src, float dx, float dy, std::vector<UIVertex>& out) const;
  // The graphic's own vertices while the copies are made (kept: its buffer is reused).
  std::vector<UIVertex> scratch_;
};

}  // namespace fr
