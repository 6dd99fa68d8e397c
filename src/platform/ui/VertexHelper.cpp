#include "platform/ui/VertexHelper.h"

namespace fr {

void VertexHelper::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  verts_.push_back(a);
  verts_.push_back(b);
  verts_.push_back(c);
}

void VertexHelper::AddQuad(const Rect& r, const Rect& uv, const Color& c) { Canvas2D::BuildQuad(verts_, r, uv, c); }

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // Only whole triangles: a stray vertex or two at the end is dropped.
  const size_t n = stream.size() / 3 * 3;
  verts_.insert(verts_.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace fr
