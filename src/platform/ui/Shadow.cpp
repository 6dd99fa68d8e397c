#include "platform/ui/Shadow.h"

#include "platform/scene/ClassRegistry.h"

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
  // The copy lives in the effect, so a text that changes every frame rebuilds without the heap.
  std::vector<UIVertex>& out = vh.vertices();
  scratch_.assign(out.begin(), out.end());
  out.clear();
  AddCopy(scratch_, effectDistance.x, effectDistance.y, out);
  out.insert(out.end(), scratch_.begin(), scratch_.end());
}

}  // namespace fr
