#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigStage.h"
#include "core/OrderedMap.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class GameObject;
class Text;
class Transform;
class UIStageDataPanel;
class UIStageItem;
class UIStagePanelAnim;

// The menu's home screen: the wheel with the next main mission, the side missions and the crush
// stage, the stage card, and the play button that checks the fuel and the crush cooldown, names
// the stage's map as the next scene and goes through the splash scene. Rebuilt on every entry.
class UIStageSelectPanel : public BasePanel {
 public:
  Ref<Button> playGameBtn;
  OrderedMap<std::string, std::shared_ptr<ConfigStage>> dicStages;
  Ref<UIStageItem> stageMainItem;
  Ref<UIStageItem> stageCryshItem;
  std::vector<Ref<UIStageItem>> zStageItems;  // side missions
  Ref<UIStageDataPanel> stageDataPanel;
  Ref<UIStagePanelAnim> stagePanelAnim;
  Ref<GameObject> qiu;  // the globe in the middle of the wheel
  Ref<GameObject> cloud1;
  Ref<GameObject> cloud2;
  Ref<Text> textCrysh;  // the crush button's read-out
  Ref<GameObject> hint;  // "tap a stage", shown while no card is open

  void Start() override;
  void OnEnter() override;
  void OnExit() override;
  // Back on top (the garage opened from the card was left with the back key, an alert closed):
  // the top bar's stage tab is raised again, as on entering.
  void OnResume() override;

  void ShowStageInfo();
  void RefreshCryshTime();
  void PlayGame();
  // `index` is the pressed button's object name, its place on the wheel.
  void StageItemsOnClick(const std::shared_ptr<ConfigStage>& config, const std::string& stageID,
                         const std::string& index);
  void StageDataPanelBackClick();
  void TaxiBtnClick();

  int64_t cryshRemain() const { return cryshTime; }

  static void Reflect(Reflector<UIStageSelectPanel>& r);

 private:
  // Fills a button with a stage and makes it choose that stage; locked when its map is missing.
  void BindItem(UIStageItem* item, const std::shared_ptr<ConfigStage>& stage, const std::string& key);
  // The crush button wears its padlock while the cooldown runs (it can still be chosen).
  void ShowCryshLock();
  static bool SceneShipped(const std::string& sceneName);

  int64_t cryshTime = 0;  // seconds until the crush stage opens
  Sequence sq;            // the one-second count-down of the crush read-out
  bool starting_ = false; // a start is under way: further presses wait for the scene change
  bool cryshShipped_ = true;  // the crush stage's map ships (else its button stays locked)
};

}  // namespace fr
