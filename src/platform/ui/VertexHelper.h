#pragma once
#include <vector>

#include "platform/render/Canvas2D.h"

namespace fr {

// The mesh a UI graphic is building: a triangle list (three vertices per triangle, six per
// quad) in the graphic's local units. Graphics fill it, then every enabled mesh effect on the
// same object may edit it (move vertices, add copies for a shadow, rebuild it from scratch).
class VertexHelper {
 public:
  void Clear() { verts_.clear(); }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  bool empty() const { return verts_.empty(); }

  void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
  void AddQuad(const Rect& r, const Rect& uv, const Color& c);
  // The whole mesh as a triangle list, and the reverse (replaces nothing: call Clear first).
  void GetUIVertexStream(std::vector<UIVertex>& out) const { out = verts_; }
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  UIVertex GetUIVertex(int i) const { return verts_.at(static_cast<size_t>(i)); }
  void SetUIVertex(const UIVertex& v, int i) { verts_.at(static_cast<size_t>(i)) = v; }

  std::vector<UIVertex>& vertices() { return verts_; }
  const std::vector<UIVertex>& vertices() const { return verts_; }

 private:
  std::vector<UIVertex> verts_;
};

}  // namespace fr
