#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class Image;
class Text;
class RectTransform;

// The screen that closes every stage. The result board slides in, its rows open one after the
// other and the stamp lands: the rank of a won run, "failed" for a lost one. It settles the run
// once: ranks it from the time left on the clock, pays the stage's coins (won runs only) and the
// run's crush bonuses into the profile, counts a won run, reports the result to analytics.
// The taxi saves the profile right after pushing this panel.
//
// It leaves only through a scene load: OK back to the menus, or (after a lost run, with fuel
// left) the same stage again, both through the splash screen.
class UIGameOverPanel : public BasePanel {
 public:
  static constexpr const char* kNoFuelText = "Not enough fuel,5 minute Recovery 1 Point.";

  Ref<Button> againBtn;
  Ref<Button> okBtn;
  Ref<Text> ctTimesText;  // the four crush bonuses of the run, in coins
  Ref<Text> ccTimesText;
  Ref<Text> csTimesText;
  Ref<Text> cpTimesText;
  Ref<Text> stageRewardText;
  Ref<Text> totalText;
  Ref<Image> imgSuc;
  Ref<Image> imgFail;
  std::vector<Ref<RectTransform>> tDescArr;  // result rows, opened one after the other
  Ref<RectTransform> tParent;               // the result board
  std::vector<Ref<Image>> guest_numImage;  // passenger icons; the first three are used
  Ref<Text> titleText;                   // the board's title: won or lost

  void OnEnter() override;
  void OnExit() override;

  // Rows collapsed, board off to the left, stamps clear and large: where the animation starts.
  void ResetInfo();
  void ShowStageInfo();
  void ShowGuestUI();
  void OnClickAgainBtn();
  void OnClickOkBtn();

  // Whether this panel has settled a run (paid it and reported it); a second entry only shows.
  bool settled() const { return settled_; }

  static void Reflect(Reflector<UIGameOverPanel>& r);

 private:
  void Settle();
  void ShowFigures();
  void PlayResult();

  Sequence seq_;
  bool settled_ = false;
  bool leaving_ = false;  // a scene load was asked for: further taps do nothing
  int32_t stageCoins_ = 0;  // the stage's reward as settled (0 for a lost run)
  int againListener_ = 0;
  int okListener_ = 0;
};

}  // namespace fr
