#include "platform/ui/Outline.h"

namespace fr {

FR_REGISTER(Outline, Shadow);

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.empty()) return;
  const std::vector<UIVertex> original = vh.vertices();
  std::vector<UIVertex> out;
  out.reserve(original.size() * 5);
  const float x = effectDistance.x, y = effectDistance.y;
  AddCopy(original, x, y, out);
  AddCopy(original, x, -y, out);
  AddCopy(original, -x, y, out);
  AddCopy(original, -x, -y, out);
  out.insert(out.end(), original.begin(), original.end());
  vh.vertices().swap(out);
}

}  // namespace fr
