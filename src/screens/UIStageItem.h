#pragma once
#include <memory>

#include "core/ConfigStage.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class Button;
class GameObject;
class Image;
class Text;

// One stage button of the stage list's wheel. Its object name is its place on the wheel (0 to
// 4), which the wheel's turn is chosen by. A side mission shows its picture in the frame of its
// difficulty; the main mission and the crush stage have frames of their own and show only their
// number and cost.
class UIStageItem : public Behaviour {
 public:
  Ref<Text> index;           // the stage id
  Ref<Text> expendText;      // fuel cost
  Ref<Text> difficultyText;  // difficulty name
  Ref<Image> imgIcon;        // the stage's picture; may be absent
  std::shared_ptr<ConfigStage> stageConfig;
  // Drawn over the button when the stage cannot be played in this build (its map is missing).
  Ref<GameObject> lockMark;

  void OnSetStageData(std::shared_ptr<ConfigStage> stage);
  void SetLocked(bool locked);
  bool locked() const { return locked_; }
  Button* button() const;

  static void Reflect(Reflector<UIStageItem>& r);

 private:
  bool locked_ = false;
};

}  // namespace fr
