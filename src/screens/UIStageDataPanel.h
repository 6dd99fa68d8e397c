#pragma once
#include <memory>
#include <vector>

#include "core/ConfigStage.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class Image;
class Text;

// The stage card that slides in beside the wheel: name, description, difficulty, the first
// passenger's destination, one mark per passenger, one per fuel point the start costs, and the
// rewards (children "Reward0" for coins and "Reward1" for fuel, each with a "txt" text).
class UIStageDataPanel : public Behaviour {
 public:
  Ref<Text> txtDiffyTitle;   // stage name
  Ref<Text> txtDesc;         // stage description
  Ref<Text> difficulry_Con;  // difficulty name
  Ref<Image> imgTarget;      // the first destination's picture
  std::vector<Ref<Image>> customers;  // passenger marks
  std::vector<Ref<Image>> cosrs;      // fuel-cost marks

  void InitStageData(const std::shared_ptr<ConfigStage>& data);

  static void Reflect(Reflector<UIStageDataPanel>& r);
};

}  // namespace fr
