#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "ui/BasePanel.h"
#include "ui/UIPanelType.h"

namespace fr {

// The start-up script of every scene that has panels: the menu scene shows stage select under
// its top bar, a map scene shows the HUD, the splash scene its progress bar. Both settings come
// from the scene file. In the menu it also hands the tutorial back its place (GuideManager).
class MainSceneUI : public Behaviour {
 public:
  // The first panel; "panelType" in scene files (a number: 4 stage select, 5 HUD, 13 splash).
  UIPanelType type = UIPanelType::STAGESELECT_PANEL;
  // The menu's top bar; none in scenes without one.
  Ref<BasePanel> topPanel;

  void Start() override;

  // Called once the first panel is up, in the menu scene only; the tutorial sets it to pick
  // up its lesson on the screen that is now shown.
  static inline void (*resumeGuide)() = nullptr;

  static void Reflect(Reflector<MainSceneUI>& r);
};

}  // namespace fr
