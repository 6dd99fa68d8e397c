#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/VertexHelper.h"

namespace fr {

class Graphic;

// The mesh-effect hook: a component on the same object as a graphic (an image or a text) that
// edits the graphic's vertices each time the graphic rebuilds its mesh. Effects run in the order
// they sit on the object. An effect whose own settings change calls graphic()->SetVerticesDirty().
class BaseMeshEffect : public Behaviour {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  Graphic* graphic() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fr
