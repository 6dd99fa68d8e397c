#pragma once
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/BaseMeshEffect.h"

namespace fr {

// Leans the glyphs (or quads) of a text or image: every vertex above the bottom line of its
// quad moves right by `slope`.
class Italic : public BaseMeshEffect {
 public:
  void ModifyMesh(VertexHelper& vh) override;
  void ApplyGradient(std::vector<UIVertex>& vertexList) const;
  void ChangePos(std::vector<UIVertex>& verList, int index, float min_y) const;
  float Slope() const { return slope; }
  void SetSlope(float s);

  static void Reflect(Reflector<Italic>& r);

 private:
  float slope = 0;
  std::vector<UIVertex> mVertexList;
};

}  // namespace fr
