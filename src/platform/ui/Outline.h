#pragma once
#include "platform/ui/Shadow.h"

namespace fr {

// A mesh effect that rings the graphic with four copies of it, offset diagonally by
// `effectDistance`, in `effectColor`: an outline around text on a busy background.
class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace fr
