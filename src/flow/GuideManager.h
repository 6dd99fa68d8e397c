#pragma once
#include "core/Constant.h"
#include "platform/scene/Component.h"

namespace fr {

template <class T>
class Reflector;

// The tutorial's step keeper.
//
// Placeholder: the tutorial is built later. Instance() already gives the one manager (made on
// a scene object "GuideManager" on first use) so that the taxi controller can report the
// steps it ends; the reports do nothing yet.
class GuideManager : public Behaviour {
 public:
  static GuideManager* Instance();

  void TriggerGuideOver(Constant::GuideStep /*step*/) {}
  // A tutorial marker was reached: the lesson `step` starts, highlighting the given objects.
  void TriggerGuideStart(Constant::GuideStep /*step*/, GameObject* /*cloneObj*/, GameObject* /*cloneObj1*/) {}
  void TriggerGuideStartForSpecial(Constant::GuideStepSpecial /*step*/) {}
  void TriggerGuideOverForSpecial(Constant::GuideStepSpecial /*step*/) {}

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Reflector<GuideManager>& r);
};

}  // namespace fr
