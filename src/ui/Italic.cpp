/*
 * Shears a graphic's mesh each time it is rebuilt: the triangles are read out, the upper vertices
 * of each quad shifted sideways, and the result written back.
 */
#include "ui/Italic.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace fr {

FR_REGISTER(Italic, BaseMeshEffect);

void Italic::Reflect(Reflector<Italic>& r) { r.Field("slope", &Italic::slope); }

void Italic::SetSlope(float s) {
  slope = s;
  // The slope is only applied during a rebuild, so the mesh must be marked dirty for the change to
  // show.
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Italic::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.empty()) return;
  vh.GetUIVertexStream(mVertexList);
  ApplyGradient(mVertexList);
  // Cleared before adding, or the leaned quads would be drawn on top of the upright ones.
  vh.Clear();
  vh.AddUIVertexTriangleStream(mVertexList);
}

void Italic::ApplyGradient(std::vector<UIVertex>& vertexList) const {
  // Six vertices make one quad; a trailing part quad (sliced or filled images) is left as it is.
  const size_t whole = vertexList.size() / 6 * 6;
  for (size_t start = 0; start < whole; start += 6) {
    float minY = vertexList[start].position.y;
    for (size_t i = start + 1; i < start + 6; ++i) minY = std::min(minY, vertexList[i].position.y);
    for (size_t i = start; i < start + 6; ++i) ChangePos(vertexList, static_cast<int>(i), minY);
  }
}

void Italic::ChangePos(std::vector<UIVertex>& verList, int index, float min_y) const {
  UIVertex& v = verList[static_cast<size_t>(index)];
  // Exact comparison works because min_y is copied from one of these vertices. The shift is a
  // distance, not an angle: with slope 5, corners at y 20 move 5 right and those at y 0 stay, so
  // taller quads lean less.
  if (v.position.y != min_y) v.position.x += slope;
}

}  // namespace fr
