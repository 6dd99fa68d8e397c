#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class Image;
class Sprite;
class Text;

// The game's one message box: a text and a confirm button, over whatever is current. The box
// slides in from where the template placed it (off to one side) and is put back there when the
// alert goes. Which of its buttons also close it is the template's business (both do, in ours);
// a back step on the panel stack (the back key) closes it too.
//
// GlobalStaticData::ShowAlert comes here once Install has run (every scene with panels does so
// at its start): it pushes the alert panel and hands it the text and the action.
class AlertPanel : public BasePanel {
 public:
  Ref<Text> alertText;
  Ref<Button> confirmButton;
  Ref<Button> cancelButton;
  Ref<Image> parentPanel;  // the box that slides in
  // The picture beside the words (may be absent): the fuel can for a message about fuel, a coin
  // for one about gold, else the template's own.
  Ref<Image> icon;

  // `confirmAction` (may be empty: then the button only closes the box) replaces whatever action
  // code gave the confirm button before.
  void ShowAlert(std::function<void()> confirmAction, const std::string& showText);
  void ClosePanel();

  void OnEnter() override;
  void OnExit() override;
  void OnPause() override;
  void OnResume() override;

  // Makes GlobalStaticData::ShowAlert push this panel on the current scene's panel stack. In a
  // scene without a canvas the alert is only logged. A passing scene (the splash screen, gone as
  // soon as the next one is loaded) still shows plain alerts, but those that must be read
  // (ShowAlertWhenPossible) wait for the next scene.
  static void Install(bool passingScene = false);

  // Told the text of every alert as it is put up (the whole-game run's event stream).
  static inline std::function<void(const std::string& text)> onShown;

  static void Reflect(Reflector<AlertPanel>& r);

 private:
  Vector3 localPos;  // the box's place in the template, taken at each entry
  std::shared_ptr<Sprite> iconHome_;  // the template's picture, taken before the first change
  bool iconTaken_ = false;
  Tween slide_;
};

}  // namespace fr
