/*
 * Rebuilds the mesh as four offset copies followed by the original, which therefore comes last and
 * draws over its outline.
 */
#include "platform/ui/Outline.h"

#include "platform/scene/ClassRegistry.h"

namespace fr {

FR_REGISTER(Outline, Shadow);

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.empty()) return;
  std::vector<UIVertex>& out = vh.vertices();
  // The source must be copied out first, because the results go into the same vector.
  scratch_.assign(out.begin(), out.end());
  out.clear();
  out.reserve(scratch_.size() * 5);
  const float x = effectDistance.x, y = effectDistance.y;
  AddCopy(scratch_, x, y, out);
  AddCopy(scratch_, x, -y, out);
  AddCopy(scratch_, -x, y, out);
  AddCopy(scratch_, -x, -y, out);
  out.insert(out.end(), scratch_.begin(), scratch_.end());
}

}  // namespace fr
