#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/OrderedMap.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "ui/BasePanel.h"

namespace fr {

class Button;
class GameObject;
class Image;
class ListView;
class Text;
class Transform;
class UiQuestItem;

// The quest screen: main or daily quests in a scrolling list, one row per quest the player can
// see now (a follow-up appears once the quest before it is done), collect-all, and the reward
// alert that shows what a collect paid. While the alert is up the top bar's buttons do nothing.
class UIQuestPanel : public BasePanel {
 public:
  Button* btnDaily = nullptr;
  Button* btnMain = nullptr;
  GlobalStaticData::Table<ConfigQuest> dicQuests;
  ListView* sv = nullptr;
  Transform* content = nullptr;
  std::string questTemplate;  // resource path of the row template
  int32_t type = static_cast<int32_t>(Constant::QuestType::Main);
  int32_t sibIndex = 0;
  GameObject* goAlert = nullptr;
  std::vector<Image*> itemImg;  // the alert's three reward slots
  std::vector<Text*> itemTxt;
  std::vector<GameObject*> goEff;

  // Buttons the template wires: collect-all ("ColBtn") and the alert's two ways out.
  Button* btnCollectAll = nullptr;
  Button* btnAlertConfirm = nullptr;
  Button* btnAlertClose = nullptr;
  // Looks: the card that pops in on entry, the alert's card, and a dot on each tab while a quest
  // of that tab waits to be collected.
  Transform* card = nullptr;
  Transform* alertCard = nullptr;
  GameObject* dotMain = nullptr;
  GameObject* dotDaily = nullptr;

  static constexpr float kTabMoveTime = 0.5f;

  void Awake() override;
  void OnEnter() override;
  void OnExit() override;
  void OnPause() override;
  void OnResume() override;
  bool BlocksTopBar() const override;

  void ShowQuestInfo();
  void showMainQuest();
  void ShowDailyQuest();
  void RecieveAll();
  void ShowRecieveAlert(const OrderedMap<int32_t, int32_t>& itemDic);
  void OnclickAlertConfirm();
  void OnclickAlertClose();

  // Lights each tab's dot while one of its listed quests waits to be collected.
  void RefreshTabDots();

  // The rows now in the list, in order.
  std::vector<UiQuestItem*> Rows() const;

  // Called whenever the list has been rebuilt (entry, tab switch), for the whole-game run's event
  // stream: what the player now sees.
  static inline std::function<void(const UIQuestPanel&)> onListShown;

  // Asks the menu's top bar to redraw its counters or light a tab.
  static void TellTopBar(Constant::DelegateType what, const std::string& param);

  static void Reflect(Reflector<UIQuestPanel>& r);

 private:
  void WireButtons();
  void SwitchTab(int32_t toType);
  void PlaceTabs(bool animate);
  void HideAlert();
  bool wired_ = false;
};

}  // namespace fr
