/*
 * Fills the stage wheel each time the menu screen is entered, and takes the player from a tapped
 * stage to the splash scene. OnEnter clears the last choice, has ShowStageInfo copy the stage
 * table and fill the main and side buttons, then sets up the crush button from that same table, so
 * this order matters. BindItem routes a tap to StageItemsOnClick, which stores the choice in
 * GlobalStaticData::curStageConfig; PlayGame later reads it from there. The crush cooldown is
 * recomputed from the clock and the profile's last crush time, and a repeating sequence keeps its
 * read-out current until it reaches zero.
 */
#include "screens/UIStageSelectPanel.h"

#include <string>

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/DelegateManager.h"
#include "flow/GuideManager.h"
#include "platform/Log.h"
#include "platform/WebPackages.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "screens/StageSelectRules.h"
#include "screens/UIStageDataPanel.h"
#include "screens/UIStageItem.h"
#include "screens/UIStagePanelAnim.h"
#include "ui/UIManager.h"
#include "world/Utils.h"

namespace fr {

FR_REGISTER(UIStageSelectPanel, BasePanel);

// Exposes the object references and button handlers by name. Run-time state such as dicStages,
// cryshTime and starting_ is left out because OnEnter and the methods it calls set it.
void UIStageSelectPanel::Reflect(Reflector<UIStageSelectPanel>& r) {
  r.Field("playGameBtn", &UIStageSelectPanel::playGameBtn)
      .Field("stageMainItem", &UIStageSelectPanel::stageMainItem)
      .Field("stageCryshItem", &UIStageSelectPanel::stageCryshItem)
      .Field("zStageItems", &UIStageSelectPanel::zStageItems)
      .Field("stageDataPanel", &UIStageSelectPanel::stageDataPanel)
      .Field("stagePanelAnim", &UIStageSelectPanel::stagePanelAnim)
      .Field("qiu", &UIStageSelectPanel::qiu)
      .Field("cloud1", &UIStageSelectPanel::cloud1)
      .Field("cloud2", &UIStageSelectPanel::cloud2)
      .Field("textCrysh", &UIStageSelectPanel::textCrysh)
      .Field("hint", &UIStageSelectPanel::hint)
      .Method("PlayGame", &UIStageSelectPanel::PlayGame)
      .Method("StageDataPanelBackClick", &UIStageSelectPanel::StageDataPanelBackClick)
      .Method("TaxiBtnClick", &UIStageSelectPanel::TaxiBtnClick);
}

void UIStageSelectPanel::Start() {
  // The backdrop drifts for as long as the menu is open.
  if (GameObject* c = cloud1.get()) Tween::LocalMoveX(c->transform(), 971, 100).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  // The run lasts 80 against 100 for cloud1, so the two clouds do not loop in step.
  if (GameObject* c = cloud2.get()) Tween::LocalMoveX(c->transform(), 971, 80).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  // The turn is added to the current angle and comes to a full 360 degrees, so each loop ends
  // where it began and the restart does not show.
  if (GameObject* g = qiu.get())
    Tween::LocalRotate(g->transform(), {0, 0, 360}, 300, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

// Also passed to StageSelectRules::MapShipped as the test for a single map. The package list is
// asked only when no local scene file is found.
bool UIStageSelectPanel::SceneShipped(const std::string& sceneName) {
  // In the browser a map may still be a package to download (the splash screen fetches it).
  return Resources::Locate("Scenes/" + sceneName, ".json").has_value() || WebPackages::Listed(sceneName);
}

// A locked item still gets its listener: the tap then reaches StageItemsOnClick, which explains
// the lock with an alert. Old listeners go first because the same buttons are bound again on every
// entry.
void UIStageSelectPanel::BindItem(UIStageItem* item, const std::shared_ptr<ConfigStage>& stage, const std::string& key) {
  const bool shipped = StageSelectRules::MapShipped(*stage, SceneShipped);
  if (!shipped)
    Log::Warning("stage select: stage " + key + " plays on map \"" + ConfigClass::Text(stage->map) +
                 "\", which this build does not ship; shown locked");
  item->SetLocked(!shipped);
  if (Button* b = item->button()) {
    b->onClick.RemoveAllListeners();
    Ref<UIStageItem> ref(item);
    // The stage and key are held by value, so they outlive this call. The item is held through a
    // Ref and looked up at the tap, so a tap after it is gone does nothing. Its object name is
    // passed on as the place on the wheel.
    b->onClick.AddListener([this, stage, key, ref] {
      if (UIStageItem* it = ref.get()) StageItemsOnClick(stage, key, it->gameObject()->name());
    });
  }
}

void UIStageSelectPanel::OnEnter() {
  BasePanel::OnEnter();
  if (canvasGroup) canvasGroup->SetEnabled(true);
  // PlayGame leaves this set once it starts a stage, so a new entry has to clear it or the play
  // button would stay dead.
  starting_ = false;
  if (Button* b = playGameBtn.get()) {
    // Replaced, not added to: the panel is entered again and again.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { PlayGame(); });
  }
  // Nothing is chosen on entry. This must come before any tap, since PlayGame takes its stage from
  // here.
  GlobalStaticData::curStageConfig.reset();
  if (GameObject* h = hint.get()) h->SetActive(true);
  // Fills dicStages, which the crush lookup below reads.
  ShowStageInfo();
  // The top bar raises its stage tab.
  DelegateManager::OnDelegateEvent(Constant::DelegateType::RefreshTopPanelBtn, "0");

  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  cryshTime = StageSelectRules::CryshRemain(Utils::GetTimeStamp(true), profile.LastCryshTime());

  if (UIStageItem* crysh = stageCryshItem.get()) {
    const auto* stage = dicStages.Get(StageSelectRules::kCryshStageId);
    if (stage && *stage) {
      crysh->gameObject()->SetActive(true);
      crysh->stageConfig = *stage;
      BindItem(crysh, *stage, StageSelectRules::kCryshStageId);
      // Read while the lock still reflects only the missing map. ShowCryshLock later mixes in the
      // cooldown, after which the two reasons could not be told apart.
      cryshShipped_ = !crysh->locked();
      if (profile.GuideStep() == static_cast<int32_t>(Constant::GuideStep::guide_crysh_1)) {
        if (GuideManager* guide = GuideManager::Instance())
          guide->TriggerGuideStart(Constant::GuideStep::guide_crysh_1, crysh->gameObject(), nullptr);
      }
    } else {
      Log::Warning("stage select: the stage table has no crush stage " + std::string(StageSelectRules::kCryshStageId) +
                   "; its button is hidden");
      crysh->gameObject()->SetActive(false);
    }
  }

  // A sequence left from an earlier entry would otherwise run beside the new one.
  sq.Kill();
  if (cryshTime <= 0) {
    if (Text* t = textCrysh.get()) t->SetText(StageSelectRules::CryshReadout(0));
    ShowCryshLock();
  } else {
    // The first callback comes after one second, so the direct call below fills the read-out at
    // once. With 90 seconds left, the text is drawn now and again about every second.
    sq = Sequence::Create().AppendInterval(1.0f).AppendCallback([this] { RefreshCryshTime(); }).SetLoops(-1).SetTarget(this);
    RefreshCryshTime();
  }
}

void UIStageSelectPanel::RefreshCryshTime() {
  // Read from the clock each time rather than counted down: a counter falls behind while the
  // game is in the background.
  cryshTime = StageSelectRules::CryshRemain(Utils::GetTimeStamp(true), PlayerPersistentData::Instance().LastCryshTime());
  if (Text* t = textCrysh.get()) t->SetText(StageSelectRules::CryshReadout(cryshTime));
  ShowCryshLock();
  // When the cooldown ends this runs inside the sequence's own callback, after the final text and
  // the lock have been updated. Killing it stops the polling until the next entry.
  if (cryshTime <= 0) sq.Kill();
}

void UIStageSelectPanel::ShowCryshLock() {
  // Either reason is enough to lock. With the map present and 30 seconds left the padlock shows;
  // at 0 it goes, unless the map is missing.
  if (UIStageItem* crysh = stageCryshItem.get()) crysh->SetLocked(!cryshShipped_ || cryshTime > 0);
}

// Hides the buttons first and shows again only those that receive a stage, so nothing from the
// previous entry lingers.
void UIStageSelectPanel::ShowStageInfo() {
  dicStages = GlobalStaticData::dicStages;
  if (UIStageItem* main = stageMainItem.get()) {
    main->gameObject()->SetActive(false);
    const auto& proc = PlayerPersistentData::Instance().StageProc();
    // Progress for stages the table no longer has is kept in the profile, only not shown.
    for (const auto& [id, value] : proc) {
      if (!dicStages.contains(id)) Log::Warning("stage select: the profile has progress for stage " + id + ", which the stage table does not have");
    }
    // A null result means there is no main mission to offer, and the button stays hidden.
    if (auto next = StageSelectRules::NextMainStage(dicStages, proc, Constant::isDebug)) {
      main->OnSetStageData(next);
      BindItem(main, next, ConfigClass::Text(next->id));
      main->gameObject()->SetActive(true);
    }
  }

  for (const Ref<UIStageItem>& r : zStageItems) {
    if (UIStageItem* it = r.get()) it->gameObject()->SetActive(false);
  }
  const std::vector<std::string> order = StageSelectRules::SideMissionOrder(
      dicStages, GlobalStaticData::randomQuestList,
      [](const std::vector<std::string>& keys) { return Utils::GetRandomList(keys); });
  // Stops at the shorter of the two lists: with 3 missions and 4 buttons the fourth stays hidden,
  // and with more missions than buttons the surplus is not shown.
  for (size_t i = 0; i < order.size() && i < zStageItems.size(); ++i) {
    UIStageItem* it = zStageItems[i].get();
    if (!it) continue;
    // The lookup result is dereferenced unchecked, so SideMissionOrder must return only keys found
    // in dicStages. The reference points into that map, which must not change inside the loop.
    const auto& stage = *dicStages.Get(order[i]);
    it->gameObject()->SetActive(true);
    it->OnSetStageData(stage);
    BindItem(it, stage, order[i]);
    // An absolute scale, so entering again does not enlarge the button further.
    it->transform()->SetLocalScale({1.2f, 1.2f, 1.0f});
  }
}

void UIStageSelectPanel::StageItemsOnClick(const std::shared_ptr<ConfigStage>& config, const std::string& stageID,
                                           const std::string& index) {
  // The place comes from the object name, so renaming a wheel button in the scene breaks its
  // selection. "2" gives place 2, while "-1" or "Stage2" is logged and ignored.
  int32_t place = -1;
  if (!ConfigClass::TryParseInt32(index, place) || place < 0 || place >= UIStagePanelAnim::kPlaces) {
    Log::Error("stage select: button \"" + index + "\" is not a wheel place 0 to 4");
    return;
  }
  if (config && !StageSelectRules::MapShipped(*config, SceneShipped)) {
    GlobalStaticData::ShowAlert(StageSelectRules::kNotShippedText);
    return;
  }
  if (UIStagePanelAnim* anim = stagePanelAnim.get()) anim->PlaySelectAnim(place);
  if (GameObject* h = hint.get()) h->SetActive(false);
  // Has to precede InitStageData, which is handed the stage this call stores.
  GlobalStaticData::SetCurStageConfig(stageID);
  if (UIStageDataPanel* card = stageDataPanel.get()) card->InitStageData(GlobalStaticData::curStageConfig);
}

// Every check comes before the first lasting change, so a refused press alters neither the profile
// nor the next scene.
void UIStageSelectPanel::PlayGame() {
  if (starting_) return;
  const std::shared_ptr<ConfigStage> stage = GlobalStaticData::curStageConfig;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // One clock reading serves both the cooldown check and the stamp saved below.
  const int64_t now = Utils::GetTimeStamp(true);
  cryshTime = StageSelectRules::CryshRemain(now, profile.LastCryshTime());
  // The stage may be null when nothing has been chosen. StartRefusal must return a text in that
  // case, because the lines after it dereference the stage.
  const std::string refusal = StageSelectRules::StartRefusal(stage.get(), profile.Power(), cryshTime, Constant::isDebug);
  if (!refusal.empty()) {
    GlobalStaticData::ShowAlert(refusal);
    return;
  }
  if (!StageSelectRules::MapShipped(*stage, SceneShipped)) {
    GlobalStaticData::ShowAlert(StageSelectRules::kNotShippedText);
    return;
  }
  // The cooldown begins when the run starts, not when it ends, and is saved before the scene
  // changes. Debug runs leave it untouched.
  if (GlobalStaticData::IsCrysh() && !Constant::isDebug) {
    profile.SetLastCryshTime(now);
    profile.SaveSystem();
  }
  starting_ = true;
  GlobalStaticData::curSceneName = ConfigClass::Text(stage->map);
  // A type 1 stage with id 12 reports "mission_enter_12"; any other type reports
  // "submission_enter_12".
  const std::string event =
      (StageSelectRules::TypeOf(*stage) == 1 ? "mission_enter_" : "submission_enter_") + ConfigClass::Text(stage->id);
  GlobalStaticData::AnalyticsEvent(event, event, "1");
  SceneManager::LoadScene("Splash");
}

// Closes the card but leaves curStageConfig as it was; the next tap or the next entry replaces it.
void UIStageSelectPanel::StageDataPanelBackClick() {
  if (UIStagePanelAnim* anim = stagePanelAnim.get()) anim->HidStageDataPanel();
  if (GameObject* h = hint.get()) h->SetActive(true);
}

void UIStageSelectPanel::TaxiBtnClick() { UIManager::GetInstance()->PushPanel(UIPanelType::CAR_SELECT_PANEL); }

// Does not rebuild the wheel as OnEnter does, so the chosen stage and an open card survive a panel
// opened on top.
void UIStageSelectPanel::OnResume() {
  BasePanel::OnResume();
  DelegateManager::OnDelegateEvent(Constant::DelegateType::RefreshTopPanelBtn, "0");
}

void UIStageSelectPanel::OnExit() {
  if (UIStagePanelAnim* anim = stagePanelAnim.get()) anim->HidStageDataPanel();
  // The sequence's callback holds this panel's pointer and would keep updating the read-out after
  // the panel is left.
  sq.Kill();
  BasePanel::OnExit();
}

}  // namespace fr
