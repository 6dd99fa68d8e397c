#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace fr {

class Button;
class ConfigQuest;
class GameObject;
class Image;
class Text;
class UIQuestPanel;

// One row of the quest list: what the quest asks, how far it has come, what it pays, and either
// a go button (to the screen where it advances) or a collect button. A row holds nothing but its
// quest: the state is read from the profile every time the row is drawn.
class UiQuestItem : public Behaviour {
 public:
  int32_t index = 0;
  Text* descTxt = nullptr;
  Text* rateTxt = nullptr;
  Image* icon = nullptr;
  std::shared_ptr<ConfigQuest> config;
  Button* btnCollect = nullptr;
  Button* btnGo = nullptr;
  GameObject* goCollect = nullptr;    // shown while the reward waits to be collected
  GameObject* goCollected = nullptr;  // shown once it has been
  std::vector<Image*> itemImg;        // reward icons, one per reward entry shown
  std::vector<Text*> itemTxt;         // reward amounts
  Ref<UIQuestPanel> uqp;

  // Looks of the row beyond what the list needs: the quest's name as a title, the progress as
  // a filled bar, and the row's card, drawn green while the reward waits.
  Text* nameTxt = nullptr;
  Image* rateBar = nullptr;
  Image* cellBg = nullptr;

  void Start() override;

  void OnSetQuestData(std::shared_ptr<ConfigQuest> quest, UIQuestPanel* parent);
  // Go or collect, by the quest's state in the profile.
  void RefreshBtn(const std::string& id);
  // Collects the reward if the quest is Finished (paid and saved at once); with `bShow` the
  // panel's reward alert shows what was paid. Returns kind -> amount paid, empty when nothing.
  OrderedMap<int32_t, int32_t> OnClickCollect(bool bShow);
  // Replaces the quest panel with the screen where the quest advances (stage list or garage).
  void OnClickGo();

  const std::string& questId() const;
  // The quest's state in the profile (Constant::QuestState as a number).
  int32_t state() const;

  static void Reflect(Reflector<UiQuestItem>& r);

 private:
  bool wired_ = false;
};

}  // namespace fr
