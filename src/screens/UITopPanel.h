#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/Constant.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Routine.h"
#include "ui/BasePanel.h"
#include "ui/UIPanelType.h"

namespace fr {

class Button;
class GameObject;
class Image;
class Text;

// The menu's top bar: coins, five fuel marks and the nickname along the top, the settings
// button, and the stage, quest and garage buttons along the bottom that switch the main
// screens (the one shown stands raised and animates). It is never on the panel stack: the
// panel manager keeps it in front of every pushed panel.
//
// It also regenerates fuel: one point per 300 s up to 5 while the menu is open, and on opening
// the whole points earned since the menu last closed. Regeneration never takes fuel away: a
// quest reward above 5 stays, and a clock set back (a stamp in the future) gives nothing.
class UITopPanel : public BasePanel {
 public:
  static constexpr int kMarks = 5;
  // Local y of each bottom button at rest and raised, in a bar 1920 units tall (a 9:16 screen).
  // On a taller screen they keep their distance from the bottom edge the button is laid out
  // against (above the home indicator), so the buttons stand on the dock, not above it.
  static constexpr std::array<float, 3> kRestY{-770, -740, -720};
  static constexpr std::array<float, 3> kRaisedY{-670, -640, -620};
  static constexpr float kLaidOutHalfHeight = 960;
  static constexpr float kBtnAnimSeconds = 0.2f;

  Text* coinText = nullptr;
  std::array<Image*, kMarks> powerImages{};
  Text* playerNameText = nullptr;
  Button* btn1 = nullptr;  // stage select
  Button* btn2 = nullptr;  // quests
  Button* btn3 = nullptr;  // garage
  // Optional: a badge with a text in it, the time to the next fuel point ("4:59"); hidden at
  // the cap.
  GameObject* fuelTimer = nullptr;

  int32_t lastType() const { return lastType_; }
  // How many marks ShowPlayerInfo lights for a fuel value: 0 to 5.
  static int MarksFor(int32_t power) { return power < 0 ? 0 : (power > kMarks ? kMarks : power); }
  // Whether a top-bar button may switch to `target`: the panel manager allows top-bar clicks
  // and the target is not already the panel on top.
  static bool CanSwitchTo(UIPanelType target);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Game seconds until the next live fuel point.
  float SecondsToNextPoint() const;

  void ShowPlayerInfo();
  void StartResume();
  Routine ResumePower(int32_t add);
  void DelegateFunc(Constant::DelegateType delegateType, const std::string& param);
  void PlayBtnAnim(const std::string& type);

  void StageBtnClick();
  void QuestBtnClick();
  void TaxiBtnClick();
  void SetBtnClick();

  static void Reflect(Reflector<UITopPanel>& r);

 private:
  Button* ButtonAt(int index) const;
  void MoveButton(int index, float y, bool play);
  // How far the laid-out bottom edge of the button's parent lies from where it is on a 9:16 screen.
  static float BottomShift(const Button* b);
  void SwitchTo(UIPanelType target);

  int32_t lastType_ = 0;
  int subscription_ = 0;
  int resumeRoutine_ = 0;
  float nextPointAt_ = 0;  // game time of the next live point
  int shownSeconds_ = -2;  // what the timer shows (-1: hidden; -2: not shown yet)
  Text* fuelTimeText_ = nullptr;
};

}  // namespace fr
