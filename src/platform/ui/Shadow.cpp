#include "platform/ui/Shadow.h"

namespace fr {

FR_REGISTER(Shadow, BaseMeshEffect);

void Shadow::Reflect(Reflector<Shadow>& r) {
  r.Field("effectColor", &Shadow::effectColor).Field("effectDistance", &Shadow::effectDistance);
}

void Shadow::AddCopy(const std::vector<UIVertex>& src, float dx, float dy, std::vector<UIVertex>& out) const {
  for (const UIVertex& v : src) {
    UIVertex c = v;
    c.position.x += dx;
    c.position.y += dy;
    c.color = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * v.color.a};
    out.push_back(c);
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.empty()) return;
  const std::vector<UIVertex> original = vh.vertices();
  std::vector<UIVertex> out;
  out.reserve(original.size() * 2);
  AddCopy(original, effectDistance.x, effectDistance.y, out);
  out.insert(out.end(), original.begin(), original.end());
  vh.vertices().swap(out);
}

}  // namespace fr
