/*
 * Shows the quests of one tab as a list of rows and pays out the finished ones. The member type
 * says which tab is shown; it is set before PlaceTabs and ShowQuestInfo run, since both read it.
 * Entry and a tab switch rebuild the list from the global quest table, then refresh the tab dots
 * and call onListShown. Collect-all walks the rows, adds up what they paid and shows the sum in
 * the reward alert, whose buttons may start a guide step.
 */
#include "screens/UIQuestPanel.h"

#include "core/ConfigClass.h"
#include "core/ConfigQuest.h"
#include "core/PlayerPersistentData.h"
#include "core/QuestProgress.h"
#include "flow/DelegateManager.h"
#include "flow/GuideManager.h"
#include "flow/SoundManager.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/UiQuestItem.h"
#include "ui/ListView.h"

namespace fr {

FR_REGISTER(UIQuestPanel, BasePanel);

void UIQuestPanel::Reflect(Reflector<UIQuestPanel>& r) {
  r.Field("btnDaily", &UIQuestPanel::btnDaily)
      .Field("btnMain", &UIQuestPanel::btnMain)
      .Field("sv", &UIQuestPanel::sv)
      .Field("content", &UIQuestPanel::content)
      .Field("questTemplate", &UIQuestPanel::questTemplate)
      .Field("goAlert", &UIQuestPanel::goAlert)
      .Field("itemImg", &UIQuestPanel::itemImg)
      .Field("itemTxt", &UIQuestPanel::itemTxt)
      .Field("goEff", &UIQuestPanel::goEff)
      .Field("btnCollectAll", &UIQuestPanel::btnCollectAll)
      .Field("btnAlertConfirm", &UIQuestPanel::btnAlertConfirm)
      .Field("btnAlertClose", &UIQuestPanel::btnAlertClose)
      .Field("card", &UIQuestPanel::card)
      .Field("alertCard", &UIQuestPanel::alertCard)
      .Field("dotMain", &UIQuestPanel::dotMain)
      .Field("dotDaily", &UIQuestPanel::dotDaily)
      .Method("ShowQuestInfo", &UIQuestPanel::ShowQuestInfo)
      .Method("showMainQuest", &UIQuestPanel::showMainQuest)
      .Method("ShowDailyQuest", &UIQuestPanel::ShowDailyQuest)
      .Method("RecieveAll", &UIQuestPanel::RecieveAll)
      .Method("OnclickAlertConfirm", &UIQuestPanel::OnclickAlertConfirm)
      .Method("OnclickAlertClose", &UIQuestPanel::OnclickAlertClose);
}

namespace {

// Both values also index the two-slot array in RefreshTabDots, so they must stay 0 and 1.
constexpr int32_t kMain = static_cast<int32_t>(Constant::QuestType::Main);
constexpr int32_t kDaily = static_cast<int32_t>(Constant::QuestType::Daily);

// Where the tabs sit: the shown tab up front and a little higher, the other one beside it.
const Vector3 kFrontTab{-366, 564, 0};
const Vector3 kBackTab{-59, 530, 0};

// Accepts null, so optional template parts need no check at the call, and leaves an object alone
// that is already in the wanted state.
void Show(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// Puts a tab at a local position at once. A UI rectangle keeps its placement as its anchored
// position, which is the local position for the tabs' centre anchors; a transform move made
// before the first layout pass would be overwritten by it.
void PlaceAt(Transform* t, const Vector3& local) {
  if (auto* rt = t->gameObject()->GetComponent<RectTransform>())
    rt->anchoredPosition = {local.x, local.y};
  else
    t->SetLocalPosition(local);
}

void DressTab(Button* tab, bool front) {
  if (!tab) return;
  if (auto* img = tab->GetComponent<Image>()) img->SetSprite(SpriteRegistry::Get(front ? "UI/tab_on" : "UI/tab_off"));
  if (auto* label = tab->GetComponentInChildren<Text>(true))
    label->SetColor(front ? Color{1, 1, 1, 1} : Color{0.80f, 0.84f, 0.92f, 1});
}

}  // namespace

void UIQuestPanel::TellTopBar(Constant::DelegateType what, const std::string& param) {
  DelegateManager::OnDelegateEvent(what, param);
}

void UIQuestPanel::Awake() {
  BasePanel::Awake();
  // The template draws the daily tab behind the main one: the shown tab goes one above it.
  if (btnDaily) sibIndex = btnDaily->transform()->GetSiblingIndex();
  // Exactly three slots whatever the template gave: missing ones become null and are skipped when
  // the alert is filled.
  itemImg.resize(3, nullptr);
  itemTxt.resize(3, nullptr);
  WireButtons();
  HideAlert();
}

void UIQuestPanel::WireButtons() {
  // A second pass would add every listener again, and one tap would then run its handler twice.
  if (wired_) return;
  wired_ = true;
  if (btnDaily) btnDaily->onClick.AddListener([this] { ShowDailyQuest(); });
  if (btnMain) btnMain->onClick.AddListener([this] { showMainQuest(); });
  if (btnCollectAll) btnCollectAll->onClick.AddListener([this] { RecieveAll(); });
  if (btnAlertConfirm) btnAlertConfirm->onClick.AddListener([this] { OnclickAlertConfirm(); });
  if (btnAlertClose) btnAlertClose->onClick.AddListener([this] { OnclickAlertClose(); });
}

void UIQuestPanel::OnEnter() {
  BasePanel::OnEnter();
  HideAlert();
  PlaceTabs(false);
  ShowQuestInfo();
  TellTopBar(Constant::DelegateType::RefreshTopPanelBtn, "1");
  if (card) {
    // A pop still running from an earlier entry would go on writing the scale, so it is stopped
    // before the card is set back to 0.86.
    Tween::KillTweensOf(card);
    card->SetLocalScale(Vector3{0.86f, 0.86f, 1});
    Tween::Scale(card, 1.0f, 0.25f).SetEase(Ease::OutBack);
  }
}

void UIQuestPanel::OnExit() {
  // Back on the main tab for the next entry. The list itself is rebuilt when the panel is
  // entered again, so it is not rebuilt for a panel on its way out.
  if (type != kMain) {
    type = kMain;
    PlaceTabs(false);
  }
  BasePanel::OnExit();
  // Hides the alert directly, not through OnclickAlertConfirm, so leaving the panel starts no
  // guide step.
  HideAlert();
}

void UIQuestPanel::OnPause() { BasePanel::OnPause(); }

void UIQuestPanel::OnResume() { BasePanel::OnResume(); }

// Tests the whole hierarchy: an alert left switched on under an inactive parent does not block the
// top bar.
bool UIQuestPanel::BlocksTopBar() const { return goAlert && goAlert->activeInHierarchy(); }

// Throws the old rows away and builds one for each quest listed under the current tab. When the
// row template is missing or unusable it returns early: the list stays empty, the dots keep their
// state and onListShown is not called.
void UIQuestPanel::ShowQuestInfo() {
  // Back to the top of the list. The content is a UI rectangle: its placement is its anchored
  // position (the layout pass writes the transform from it).
  if (content) {
    if (auto* rt = content->gameObject()->GetComponent<RectTransform>())
      rt->anchoredPosition = {0, 0};
    else
      content->SetLocalPosition(Vector3{0, 0, 0});
  }
  if (sv) {
    // Speed left over from a fling would carry the content away from the top again.
    if (auto* scroll = sv->GetComponent<ScrollRect>()) scroll->StopMovement();
    // The time is 0 only while the old rows are removed; the rows added below get 0.2.
    sv->AnimationTime = 0;
    sv->RemoveAllItems();
    sv->AnimationTime = 0.2f;
  }

  dicQuests = GlobalStaticData::diccQuest;
  std::shared_ptr<const Prefab> row = questTemplate.empty() ? nullptr : Resources::LoadPrefab(questTemplate);
  if (!row) {
    Log::Error(logName() + " no quest row template \"" + questTemplate + "\"; the list stays empty");
    return;
  }
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  int index = 0;
  for (const auto& [id, quest] : dicQuests) {
    if (!quest || !QuestProgress::IsListed(profile, *quest, type)) continue;
    GameObject* go = Instantiate(*row, content ? content : transform());
    auto* item = go->GetComponent<UiQuestItem>();
    // Every row comes from the same template, so this already fails on the first listed quest; the
    // useless object is destroyed rather than left in the content.
    if (!item) {
      Log::Error(logName() + " the row template \"" + questTemplate + "\" has no UiQuestItem");
      Destroy(go);
      return;
    }
    go->SetName("Quest_" + id);
    // Counts listed quests only, so the indexes have no gaps: if the second of three quests is not
    // listed, the other two rows get 0 and 1.
    item->index = index++;
    item->OnSetQuestData(quest, this);
    if (sv) sv->AddItem(go);
  }
  RefreshTabDots();
  if (onListShown) onListShown(*this);
}

// Goes through the whole quest table, not the rows, so the tab that is not shown gets its dot too.
// A quest with no stored state reads as 0.
void UIQuestPanel::RefreshTabDots() {
  bool waiting[2] = {false, false};
  const PlayerPersistentData& profile = PlayerPersistentData::Instance();
  constexpr int32_t kFinished = static_cast<int32_t>(Constant::QuestState::Finished);
  for (const auto& [id, quest] : GlobalStaticData::diccQuest) {
    if (!quest || profile.QuestState().GetOr(id, 0) != kFinished) continue;
    for (int32_t tab : {kMain, kDaily})
      if (QuestProgress::IsListed(profile, *quest, tab)) waiting[tab] = true;
  }
  Show(dotMain, waiting[kMain]);
  Show(dotDaily, waiting[kDaily]);
}

void UIQuestPanel::showMainQuest() { SwitchTab(kMain); }

void UIQuestPanel::ShowDailyQuest() { SwitchTab(kDaily); }

void UIQuestPanel::SwitchTab(int32_t toType) {
  // Tapping the tab already shown changes nothing, so the list keeps its scroll position.
  if (type == toType) return;
  type = toType;
  PlaceTabs(true);
  ShowQuestInfo();
}

void UIQuestPanel::PlaceTabs(bool animate) {
  Button* front = type == kDaily ? btnDaily : btnMain;
  Button* back = type == kDaily ? btnMain : btnDaily;
  // Without both tabs nothing is placed or dressed; the list itself still works.
  if (!front || !back) return;
  Transform* f = front->transform();
  Transform* b = back->transform();
  // A second tap while the tabs still move starts from where they are.
  Tween::KillTweensOf(f);
  Tween::KillTweensOf(b);
  if (animate) {
    // The waypoints mirror each other: the tab coming forward ends at -366, 564 by way of -59,
    // 530, and the other goes the opposite way.
    Tween::LocalPath(f, {kBackTab, kFrontTab}, kTabMoveTime, PathType::CatmullRom);
    Tween::LocalPath(b, {kFrontTab, kBackTab}, kTabMoveTime, PathType::CatmullRom);
  } else {
    PlaceAt(f, kFrontTab);
    PlaceAt(b, kBackTab);
  }
  // The front tab is set last, so that moving the back tab cannot shift it afterwards. With
  // sibIndex 3 the back tab goes to 3 and the front tab to 4.
  b->SetSiblingIndex(sibIndex);
  f->SetSiblingIndex(sibIndex + 1);
  DressTab(front, true);
  DressTab(back, false);
}

// Adds the rewards of all rows by kind, so that one alert shows the sum: rows paying 500 and 300
// of kind 0 give a single entry of 800. If no row paid anything, no alert appears.
void UIQuestPanel::RecieveAll() {
  OrderedMap<int32_t, int32_t> total;
  for (UiQuestItem* item : Rows()) {
    for (const auto& [kind, amount] : item->OnClickCollect(false)) total[kind] += amount;
  }
  if (!total.empty()) ShowRecieveAlert(total);
}

// Skips entries without a UiQuestItem, so the result can be shorter than the list view's count;
// without a list view it is empty.
std::vector<UiQuestItem*> UIQuestPanel::Rows() const {
  std::vector<UiQuestItem*> rows;
  if (!sv) return rows;
  for (int i = 0; i < sv->ItemCount(); ++i) {
    if (GameObject* go = sv->GetItem(i))
      if (auto* item = go->GetComponent<UiQuestItem>()) rows.push_back(item);
  }
  return rows;
}

void UIQuestPanel::ShowRecieveAlert(const OrderedMap<int32_t, int32_t>& itemDic) {
  SoundManager::Get().PlayClip(Constant::reachcoin, false, 1.0f);
  Show(goAlert, true);
  // The previous alert may have used other slots, so all are hidden before the needed ones are
  // filled.
  for (Image* img : itemImg)
    if (img) Show(img->gameObject(), false);

  // Kind 0 gets the coin icon, any other kind the fuel icon. A slot without an image is skipped,
  // text included.
  auto fill = [this](size_t slot, int32_t kind, int32_t amount) {
    if (slot >= itemImg.size() || !itemImg[slot]) return;
    itemImg[slot]->SetSprite(SpriteRegistry::Get(kind == 0 ? "Icons/reward_coin02" : "Icons/reward_fuel02"));
    Show(itemImg[slot]->gameObject(), true);
    if (slot < itemTxt.size() && itemTxt[slot]) itemTxt[slot]->SetText("X" + std::to_string(amount));
  };
  // Two rewards take the first two slots, a single one takes the third. Kind 0 with 500 and kind 1
  // with 1 show as "X500" in slot 0 and "X1" in slot 1; kind 0 alone goes to slot 2.
  if (itemDic.size() == 2) {
    size_t i = 0;
    for (const auto& [kind, amount] : itemDic) fill(i++, kind, amount);
  } else {
    for (const auto& [kind, amount] : itemDic) fill(2, kind, amount);
  }

  if (alertCard) {
    Tween::KillTweensOf(alertCard);
    alertCard->SetLocalScale(Vector3{0.6f, 0.6f, 1});
    Tween::Scale(alertCard, 1.0f, 0.3f).SetEase(Ease::OutBack);
  }
}

// Stopping the pop midway may leave the card at an odd scale, which does no harm: ShowRecieveAlert
// starts again from 0.6.
void UIQuestPanel::HideAlert() {
  if (alertCard) Tween::KillTweensOf(alertCard);
  Show(goAlert, false);
}

void UIQuestPanel::OnclickAlertConfirm() {
  HideAlert();
  // The guide goes on from here only if the profile stands at exactly this step; otherwise the
  // button just closes the alert.
  if (PlayerPersistentData::Instance().GuideStep() == static_cast<int32_t>(Constant::GuideStep::guide_upgrade_1)) {
    if (GuideManager* guide = GuideManager::Instance())
      guide->TriggerGuideStart(Constant::GuideStep::guide_upgrade_1, nullptr, nullptr);
  }
}

// Closing counts as confirming, so the guide step starts whichever way the player leaves the
// alert.
void UIQuestPanel::OnclickAlertClose() { OnclickAlertConfirm(); }

}  // namespace fr
