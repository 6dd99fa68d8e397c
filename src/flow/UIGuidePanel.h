#pragma once
#include <cstdint>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class CanvasGroup;
class SkeletonGraphic;
class Text;

// The tutorial's overlay: a screen-wide mask with the guide character and her speech bubble, a
// finger showing the gesture to make, an arrow, and a copy of the element the player must press
// placed above the mask (the real one lies under it). It is not on the panel stack: the guide
// manager makes it for one step and destroys it when the step ends.
//
// The template's root holds this class, a RectTransform and a CanvasGroup; its children are found
// by name: "mask", "btn" (the screen-wide button), "guider", "textPanel" with "text", "finger",
// "arrow" and "btn_speed" (the nitro button of the nitro lesson). A skeleton whose file is refused
// simply draws nothing; the rest of the overlay works without it.
class UIGuidePanel : public BasePanel {
 public:
  static constexpr int32_t kUpgradeStep = 16;  // counts presses before it advances
  static constexpr int32_t kNitroStep = 6;

  Ref<SkeletonGraphic> guider;
  Ref<SkeletonGraphic> finger;  // animations "zuo", "you", "changan", "dian", "xiahua"
  Ref<GameObject> textPanel;
  Ref<CanvasGroup> canvas;
  Ref<Button> btn;
  Ref<Button> btn_speed;
  Ref<Text> text;
  bool countdown = false;
  float lastTime = 0;  // unscaled seconds: the game may run at time scale 0 under the overlay
  float ping = 0;
  Ref<GameObject> objClone;
  Ref<SkeletonGraphic> arrow;
  int32_t specialStep = -1;
  int32_t clickTimes = 5;

  // Pauses the game and shows what the saved main step shows.
  void initData();
  void ShowSpecialGuide(int32_t step);
  void ShowGuider(const std::string& msg);
  void ShowFinger(float pos_x, float pos_y, float pos_z, const std::string& animName);
  void HidAll();
  // Copies `lightObj` (and `lightObj1`, never clickable) above the mask where the original is.
  // A clickable copy runs the original's actions (while the original is usable) and then ends
  // the step; the screen-wide button is then off. Returns the copy, or none without `lightObj`.
  GameObject* SetMaskAndBtnHiglight(GameObject* lightObj, GameObject* lightObj1, bool isClick);
  // Shows or hides the arrow, placed `dis` (1 above, 2 left, 3 below, 4 right) of the copy at
  // 150 x `posDalt`, or at `pos` for any other `dis`.
  void ShowArrow(bool isShow, float pos_x, float pos_y, float pos_z, int32_t dis, float posDalt);
  void BtnClick();
  void BtnSpeedUp();
  void DelayF(float dalte);
  void StopDelayF();

  // What is on screen now, for reports: "speech", "finger <anim>", or "mask".
  std::string Showing() const;
  // The words of the speech on screen (empty when none).
  const std::string& SpeechText() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(Reflector<UIGuidePanel>& r);

 private:
  void SetShown(bool bubble, bool character, bool fingerOn, bool arrowOn, bool button);
  void SetBlocking();
  void FollowOriginals();
  void PlaceArrow();
  GameObject* CopyAbove(GameObject* original);
  void KeepSpeechClearOf(GameObject* element);

  Ref<GameObject> objClone1_;
  Ref<GameObject> original_;   // what objClone copies; the copy keeps to its place
  Ref<GameObject> original1_;
  std::string showing_ = "mask";
  std::string speech_;  // as given; the bubble may show it with plainer marks
  struct BubbleHome {
    Vector2 pos, size;
    bool placed = false;
  } bubbleHome_;  // where the template puts the speech bubble
  struct ArrowPlace {
    Vector3 pos;
    int32_t dis = 0;
    float posDalt = 1;
  } arrowPlace_;
};

}  // namespace fr
