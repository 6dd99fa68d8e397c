/*
 * Draws one quest row from its config and the player's profile, and acts on its two buttons.
 * OnSetQuestData binds a quest and fills the texts, bar and rewards, while RefreshBtn chooses the
 * button from the state stored in the profile. Collecting pays through QuestProgress, redraws the
 * button and then informs the quest panel and the top bar; the go button opens the screen where
 * the quest advances. The row keeps no copy of the quest's state, so each redraw follows the
 * profile.
 */
#include "screens/UiQuestItem.h"

#include <algorithm>

#include "core/ConfigClass.h"
#include "core/ConfigQuest.h"
#include "core/Constant.h"
#include "core/PlayerPersistentData.h"
#include "core/QuestProgress.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/UIQuestPanel.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UiQuestItem, Behaviour);

// The quest, its panel and the wired_ flag are left out: OnSetQuestData and Start set them at run
// time.
void UiQuestItem::Reflect(Reflector<UiQuestItem>& r) {
  r.Field("index", &UiQuestItem::index)
      .Field("descTxt", &UiQuestItem::descTxt)
      .Field("rateTxt", &UiQuestItem::rateTxt)
      .Field("icon", &UiQuestItem::icon)
      .Field("btnCollect", &UiQuestItem::btnCollect)
      .Field("btnGo", &UiQuestItem::btnGo)
      .Field("goCollect", &UiQuestItem::goCollect)
      .Field("goCollected", &UiQuestItem::goCollected)
      .Field("itemImg", &UiQuestItem::itemImg)
      .Field("itemTxt", &UiQuestItem::itemTxt)
      .Field("nameTxt", &UiQuestItem::nameTxt)
      .Field("rateBar", &UiQuestItem::rateBar)
      .Field("cellBg", &UiQuestItem::cellBg)
      .Method("OnClickGo", &UiQuestItem::OnClickGo);
}

namespace {

constexpr int32_t kUnfinished = static_cast<int32_t>(Constant::QuestState::Unfinished);
constexpr int32_t kFinished = static_cast<int32_t>(Constant::QuestState::Finished);

// Accepts null, so a row may lack optional parts, and skips SetActive when the object is already
// in the wanted state.
void Show(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
// Lets callers pass a button, image or text directly; the plain overload above is preferred for a
// GameObject.
template <class C>
void Show(C* c, bool on) {
  if (c) Show(c->gameObject(), on);
}

// questId returns a reference, so the id for a row without a quest needs an object that outlives
// the call.
const std::string kNoId;

}  // namespace

const std::string& UiQuestItem::questId() const { return config ? ConfigClass::Text(config->id) : kNoId; }

// A quest with no entry in the profile counts as unfinished.
int32_t UiQuestItem::state() const {
  return PlayerPersistentData::Instance().QuestState().GetOr(questId(), kUnfinished);
}

void UiQuestItem::Start() {
  // Once per row: the row lives until the list is rebuilt, and wiring again would pay twice.
  if (wired_) return;
  wired_ = true;
  if (btnCollect) btnCollect->onClick.AddListener([this] { OnClickCollect(true); });
  if (btnGo) btnGo->onClick.AddListener([this] { OnClickGo(); });
}

// Can be called again on the same row, as each part is rewritten or hidden. A null quest clears
// config and returns, leaving the old drawing in place, and both click handlers then do nothing.
void UiQuestItem::OnSetQuestData(std::shared_ptr<ConfigQuest> quest, UIQuestPanel* parent) {
  uqp = parent;
  config = std::move(quest);
  if (!config) return;
  const std::string& id = ConfigClass::Text(config->id);
  if (descTxt) descTxt->SetText(ConfigClass::Text(config->txt));
  if (nameTxt) nameTxt->SetText(ConfigClass::Text(config->name));

  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const std::optional<QuestProgress::Goal> goal = QuestProgress::ParseGoal(ConfigClass::Text(config->type2));
  // A goal that cannot be parsed counts as target 0, which the bar below treats as complete.
  const int32_t target = goal ? goal->target : 0;
  const int32_t proc = profile.QuestProc().GetOr(id, 0);
  if (rateTxt) rateTxt->SetText(std::to_string(proc) + "/" + std::to_string(target));
  if (rateBar) {
    // Progress 3 of 4 fills 0.75. Progress 7 of 5 gives 1.4 and is clamped to a full bar, though
    // the text still reads "7/5". The target test also avoids dividing by zero.
    const float f = target > 0 ? static_cast<float>(proc) / static_cast<float>(target) : 1.0f;
    rateBar->SetFillAmount(std::clamp(f, 0.0f, 1.0f));
  }
  RefreshBtn(id);

  if (icon) {
    // A picture the atlas lacks keeps the template's, rather than the loud placeholder.
    const std::string picture = "Icons/" + ConfigClass::Text(config->icon);
    if (auto sprite = SpriteRegistry::Find(picture))
      icon->SetSprite(sprite);
    else
      Log::Warning("quest " + id + ": no icon \"" + picture + "\"");
  }

  const auto rewards = QuestProgress::ParseRewards(ConfigClass::Text(config->reward));
  // A slot needs both an icon and a text, so the shorter list decides: 3 icons with 2 texts make 2
  // slots, and the index stays valid in both.
  const size_t slots = std::min(itemImg.size(), itemTxt.size());
  if (rewards.size() > slots)
    Log::Warning("quest " + id + ": " + std::to_string(rewards.size()) + " rewards, the row shows " + std::to_string(slots));
  for (size_t i = 0; i < slots; ++i) {
    // Only coins and fuel are paid, so only they are shown.
    const bool shown = i < rewards.size() && (rewards[i].first == static_cast<int32_t>(Constant::CurrencyType::Coin) ||
                                              rewards[i].first == static_cast<int32_t>(Constant::CurrencyType::Power));
    Show(itemImg[i], shown);
    Show(itemTxt[i], shown);
    // Spare slots have been hidden by now. A reward of another kind hides its own slot too, and
    // later rewards do not move up to fill it.
    if (!shown) continue;
    if (itemTxt[i]) itemTxt[i]->SetText("X" + std::to_string(rewards[i].second));
    // Only coin or fuel gets this far, so a kind other than 0 is fuel.
    if (itemImg[i])
      itemImg[i]->SetSprite(SpriteRegistry::Get(rewards[i].first == 0 ? "Icons/reward_coin" : "Icons/reward_fuel"));
  }
}

void UiQuestItem::RefreshBtn(const std::string& id) {
  const int32_t state = PlayerPersistentData::Instance().QuestState().GetOr(id, kUnfinished);
  if (state == kUnfinished) {
    Show(btnGo, true);
    Show(btnCollect, false);
  } else {
    // Any state other than unfinished shows the collect button, but only a finished quest leaves
    // it pressable. Once collected it stays visible and disabled, with goCollected in place of
    // goCollect.
    const bool collectable = state == kFinished;
    Show(btnGo, false);
    Show(btnCollect, true);
    if (btnCollect) btnCollect->SetInteractable(collectable);
    Show(goCollect, collectable);
    Show(goCollected, !collectable);
  }
  if (cellBg) cellBg->SetSprite(SpriteRegistry::Get(state == kFinished ? "UI/list_cell_done" : "UI/list_cell"));
}

OrderedMap<int32_t, int32_t> UiQuestItem::OnClickCollect(bool bShow) {
  if (!config) return {};
  const std::string& id = ConfigClass::Text(config->id);
  // The payment comes first, so RefreshBtn reads the new state from the profile. An empty result
  // means nothing was paid.
  OrderedMap<int32_t, int32_t> paid = QuestProgress::CollectReward(PlayerPersistentData::Instance(), id);
  RefreshBtn(id);
  // The panel may be gone by now; the reward is still paid and returned, only the alert and the
  // tab dots are skipped.
  UIQuestPanel* panel = uqp.get();
  // An empty alert would say nothing; a second tap in the same frame lands here.
  if (bShow && panel && !paid.empty()) panel->ShowRecieveAlert(paid);
  if (panel && !paid.empty()) panel->RefreshTabDots();
  // Sent even when nothing was paid; UITopPanel answers this event by redrawing coins and fuel.
  UIQuestPanel::TellTopBar(Constant::DelegateType::RefreshTopPanel, "");
  return paid;
}

void UiQuestItem::OnClickGo() {
  if (!config) return;
  int32_t source = 0;
  ConfigClass::TryParseInt32(ConfigClass::Text(config->source), source);
  using S = Constant::QuestSourceType;
  // Left unset on purpose of the switch: each case that reaches the push assigns it, and the
  // default returns. A new case must do one or the other.
  UIPanelType next;
  switch (static_cast<S>(source)) {
    case S::SelectStage:
      next = UIPanelType::STAGESELECT_PANEL;
      break;
    case S::Upgrade:
      next = UIPanelType::CAR_SELECT_PANEL;
      break;
    default:
      return;  // no screen advances these
  }
  if (UIManager* ui = UIManager::GetInstance()) ui->PushPanel(next, true);
}

}  // namespace fr
