#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "ui/BasePanel.h"

namespace fr {

class Image;

// The in-stage pause menu, over the HUD: the game stands still (pause flag set, time scale 0)
// for as long as it is shown. Resume goes back to the HUD and lets the game run again; restart
// plays the stage again from the splash screen (no fuel test: the run was paid for); exit goes
// back to the menus. The sound button switches all sound on or off; the settings button opens
// the settings card over the menu (the game stays paused under both). The buttons are bound in
// the template; the back key runs BtnBackClick.
class UIPausePanel : public BasePanel {
 public:
  Ref<Image> imgSoundOff;  // shown while the sound is off

  void OnEnter() override;
  void OnResume() override;

  void RefreshData();
  void BtnBackClick();
  void BtnSoundClick();
  // Plays the stage again (no fuel test). The crush stage only once its cooldown is over, which
  // the restart then starts again; while it runs, the cooldown alert shows over this panel.
  void BtnRestartClick();
  void BtnExitClick();
  void BtnSetClick();

  static void Reflect(Reflector<UIPausePanel>& r);

 private:
  // Time scale 1 with the physics step that goes with it, and the pause flag cleared.
  static void ResumeGame();

  bool leaving_ = false;  // a scene load was asked for: further taps do nothing
};

}  // namespace fr
