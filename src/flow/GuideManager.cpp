#include "flow/GuideManager.h"

#include <algorithm>
#include <string_view>

#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "flow/UIGuidePanel.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fr {

namespace {
Ref<GuideManager> g_instance;

using Step = Constant::GuideStep;

// The panel manager of the scene when the scene has panels at all. Asking for the manager makes
// one, and a scene without a "Canvas" (a bare map) has none to make.
UIManager* SceneUI() {
  if (!GameObject::Find("Canvas")) return nullptr;
  return UIManager::GetInstance();
}

void Tell(const char* what, int32_t step, bool special, std::string detail = {}, std::string highlight = {},
          int32_t copyParts = 0) {
  if (!GuideManager::onReport) return;
  GuideManager::Report r;
  r.what = what;
  r.step = step;
  r.special = special;
  r.detail = std::move(detail);
  r.highlight = std::move(highlight);
  r.copyParts = copyParts;
  GuideManager::onReport(r);
}

// The pictures and words of `copy` that are drawn: shown, switched on and not see-through (a
// text with no words draws nothing).
int32_t DrawnParts(GameObject* copy) {
  if (!copy) return 0;
  int32_t n = 0;
  for (Graphic* g : copy->GetComponentsInChildren<Graphic>(false)) {
    if (!g->isActiveAndEnabled() || g->alpha() <= 0.0f) continue;
    if (const auto* t = dynamic_cast<const Text*>(g); t && t->text().empty()) continue;
    ++n;
  }
  return n;
}

// The stage list's elements the lessons point at, by their paths in its template.
constexpr const char* kMainStageEntry = "Wheel/Place0/0";
constexpr const char* kPlayButton = "CardHolder/StageCard/PlayBtn";

// Where a follow-up step finds the element it highlights.
struct FollowUp {
  int32_t step;
  bool onTopBar;           // on the menu's top bar, else on the current panel
  UIPanelType panel;       // the panel that must be current (for current-panel elements)
  const char* element;     // the element's name; null: the step highlights nothing
};
constexpr FollowUp kFollowUps[] = {
    {8, false, UIPanelType::STAGESELECT_PANEL, kPlayButton},
    {10, true, UIPanelType::ALERT_PANEL, "Btn2"},
    {11, false, UIPanelType::ALERT_PANEL, nullptr},
    {12, false, UIPanelType::QUEST_PANEL, "ColBtn"},
    {14, true, UIPanelType::ALERT_PANEL, "Btn3"},
    {15, false, UIPanelType::ALERT_PANEL, nullptr},
    {16, false, UIPanelType::CAR_SELECT_PANEL, "PanelCarInfo/BtnUp"},
    {17, true, UIPanelType::ALERT_PANEL, "Btn1"},
    {18, false, UIPanelType::STAGESELECT_PANEL, kMainStageEntry},
    {19, false, UIPanelType::STAGESELECT_PANEL, kPlayButton},
};

// An element below `root` by its path, or by its name anywhere below it; none unless shown.
GameObject* ActiveChild(Transform* root, const char* name) {
  if (!root) return nullptr;
  Transform* t = std::string_view(name).find('/') != std::string_view::npos ? root->Find(name) : root->FindDeep(name);
  GameObject* go = t ? t->gameObject() : nullptr;
  return go && go->activeInHierarchy() ? go : nullptr;
}
}  // namespace

nlohmann::json GuideManager::Report::Line() const {
  nlohmann::json j = {{"event", "guide"}, {special ? "special" : "step", step}, {"phase", what}};
  if (!detail.empty()) j["detail"] = detail;
  if (!highlight.empty()) {
    j["highlight"] = highlight;
    j["copyParts"] = copyParts;
  }
  return j;
}

GuideManager* GuideManager::Instance() {
  if (GuideManager* m = g_instance.get()) return m;
  GameObject* go = GameObject::Create("GuideManager");
  return go->AddComponent<GuideManager>();
}

void GuideManager::Awake() {
  if (!g_instance) g_instance = this;
}

void GuideManager::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

void GuideManager::Reflect(Reflector<GuideManager>& r) { r.Method("NextGuide", &GuideManager::NextGuide); }

FR_REGISTER(GuideManager, Behaviour);

int32_t GuideManager::CurrentStep() {
  return std::clamp(PlayerPersistentData::Instance().GuideStep(), kFirstStep, kDoneStep);
}

bool GuideManager::ResumeDrivingLessons() {
  const int32_t step = CurrentStep();
  const auto stageLesson = static_cast<int32_t>(Step::guide_stage_1);
  if (step >= stageLesson) return false;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  // Below the nitro lesson's finger the locks of the lessons still hold (IsGuide): in the menus
  // they would stay on for every stage until the next launch.
  const bool again = step < static_cast<int32_t>(Step::guide_nitrogen_2);
  profile.SetGuideStep(again ? kFirstStep : stageLesson);
  profile.Save();
  Log::Info(std::string("GuideManager: the tutorial stage ended at step ") + std::to_string(step) +
            (again ? "; its driving lesson starts again" : "; the stage lesson is next"));
  return again;
}

UIGuidePanel* GuideManager::Overlay() const {
  GameObject* go = mask.get();
  return go ? go->GetComponent<UIGuidePanel>() : nullptr;
}

UIGuidePanel* GuideManager::ShowGuidePanel(bool isSpecial) {
  // One overlay at a time: a second start replaces the first rather than stacking masks.
  if (mask) CloseOverlay();
  Transform* parent = nullptr;
  if (UIManager* ui = SceneUI()) {
    if (BasePanel* top = ui->TopPanel()) {
      parent = top->transform();
    } else if (BasePanel* cur = ui->GetCurrentPanel()) {
      parent = cur->transform();
    }
  }
  GameObject* canvasGo = GameObject::Find("Canvas");
  if (!parent && canvasGo) parent = canvasGo->transform();
  if (!parent) {
    // A map without a HUD: the overlay brings its own canvas, in front of anything else.
    GameObject* own = GameObject::Create("GuideCanvas");
    own->AddComponent<RectTransform>();
    Canvas* c = own->AddComponent<Canvas>();
    c->sortingOrder = 100;
    c->screenMatchMode = Canvas::ScreenMatchMode::Expand;  // as the scenes' own canvases
    canvasGo = own;
    parent = own->transform();
  }
  const auto prefab = Resources::LoadPrefab(kOverlayPath);
  if (!prefab) {
    Log::Error(std::string("GuideManager: the overlay \"") + kOverlayPath + "\" cannot be loaded; the step is not shown");
    return nullptr;
  }
  GameObject* go = Instantiate(*prefab, parent);
  UIGuidePanel* panel = go ? go->GetComponent<UIGuidePanel>() : nullptr;
  if (!panel) {
    Log::Error(std::string("GuideManager: the overlay \"") + kOverlayPath + "\" has no UIGuidePanel on its root");
    if (go) Destroy(go);
    return nullptr;
  }
  go->transform()->SetAsLastSibling();
  mask = go;
  if (isSpecial) panel->initData();
  GlobalStaticData::isShowGuide = true;
  return panel;
}

void GuideManager::CloseOverlay() {
  if (GameObject* go = mask.get()) {
    // Off at once (the object itself goes at the end of the frame), so it takes no more touches.
    go->SetActive(false);
    Destroy(go);
  }
  mask.reset();
}

void GuideManager::ReportShown(int32_t step, bool special, GameObject* highlighted) {
  UIGuidePanel* p = Overlay();
  std::string detail = p ? p->Showing() : "none";
  Tell("show", step, special, detail, highlighted ? highlighted->name() : std::string(),
       highlighted && p ? DrawnParts(p->objClone.get()) : 0);
}

void GuideManager::Highlight(UIGuidePanel* panel, int32_t step, GameObject* cloneObj, GameObject* cloneObj1) {
  GameObject* copy = nullptr;
  switch (step) {
    case 5: copy = cloneObj ? panel->SetMaskAndBtnHiglight(cloneObj, cloneObj1, false) : nullptr; break;
    case 7:
    case 18:
      copy = panel->SetMaskAndBtnHiglight(cloneObj, cloneObj1, true);
      if (copy) panel->ShowArrow(true, 0, 0, 0, 2, 1);
      break;
    case 8:
    case 10:
    case 12:
    case 14:
    case 16:
    case 17:
    case 19:
      copy = panel->SetMaskAndBtnHiglight(cloneObj, cloneObj1, true);
      if (copy) panel->ShowArrow(true, 0, 0, 0, 1, 1);
      break;
    case 20:
      copy = panel->SetMaskAndBtnHiglight(cloneObj, cloneObj1, true);
      if (copy) panel->ShowArrow(true, 0, 0, 0, 4, 1);
      break;
    default: break;
  }
  ReportShown(step, false, copy ? cloneObj : nullptr);
}

void GuideManager::TriggerGuideStart(Constant::GuideStep step, GameObject* cloneObj, GameObject* cloneObj1) {
  const int32_t s = static_cast<int32_t>(step);
  if (s != CurrentStep() || s >= kDoneStep) return;
  UIGuidePanel* panel = ShowGuidePanel(true);
  if (!panel) return;
  Highlight(panel, s, cloneObj, cloneObj1);
}

void GuideManager::TriggerGuideOver(Constant::GuideStep step) {
  const int32_t s = static_cast<int32_t>(step);
  if (s != CurrentStep()) return;
  if (UIManager* ui = SceneUI()) ui->BackToLastPanel();
  if (step == Step::guide_changeLine_1 || step == Step::guide_changeLine_2 || step == Step::guide_drift_2 ||
      step == Step::guide_nitrogen_2) {
    NextGuide();
  }
}

void GuideManager::NextGuide() {
  GlobalStaticData::PauseGame(false);
  CloseOverlay();
  GlobalStaticData::isShowGuide = false;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  const int32_t done = CurrentStep();
  const int32_t next = std::min(done + 1, kDoneStep);
  profile.SetGuideStep(next);
  const std::string name = "guide_" + std::to_string(next);
  GlobalStaticData::AnalyticsEvent(name, name, "1");
  profile.Save();
  Tell("done", done, false, "saved " + std::to_string(next));
  StartFollowUp(next);
}

void GuideManager::StartFollowUp(int32_t step) {
  if (step == static_cast<int32_t>(Step::guide_upgrade_1)) {
    // The upgrade speech follows the quest reward alert, once the player has read it. COLLECT ALL
    // with nothing ready to pay (the tutorial stage was never won) brings no alert up: without
    // this the lesson would wait for an OK that never comes, until the next launch.
    UIManager* ui = SceneUI();
    if (ui && ui->IsCurrentPanel(UIPanelType::QUEST_PANEL) && !ui->GetCurrentPanel()->BlocksTopBar())
      TriggerGuideStart(Step::guide_upgrade_1, nullptr, nullptr);
    return;
  }
  const FollowUp* f = nullptr;
  for (const FollowUp& c : kFollowUps) {
    if (c.step == step) f = &c;
  }
  if (!f) return;  // that step starts on its own trigger
  if (!f->element) {
    TriggerGuideStart(static_cast<Step>(step), nullptr, nullptr);
    return;
  }
  // The element must be on screen where the lesson expects it; otherwise the lesson picks up
  // from its restart point the next time the menu starts.
  UIManager* ui = SceneUI();
  GameObject* element = nullptr;
  if (ui && f->onTopBar) {
    if (BasePanel* top = ui->TopPanel()) element = ActiveChild(top->transform(), f->element);
  } else if (ui && ui->IsCurrentPanel(f->panel)) {
    element = ActiveChild(ui->GetCurrentPanel()->transform(), f->element);
  }
  if (!element) {
    Tell("skip", step, false, std::string("no \"") + f->element + "\" on screen");
    return;
  }
  TriggerGuideStart(static_cast<Step>(step), element, nullptr);
}

void GuideManager::TriggerGuideStartForSpecial(Constant::GuideStepSpecial step) {
  UIGuidePanel* panel = ShowGuidePanel(true);
  if (!panel) return;
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (step == Constant::GuideStepSpecial::guide_turnBack2) {
    profile.SetGuideTurnBack(2);
    panel->ShowSpecialGuide(1);
    ReportShown(1, true, nullptr);
    return;
  }
  profile.SetGuideTurnBack(1);
  panel->ShowSpecialGuide(0);
  // The HUD's distance display, whose numbers turn red when the taxi heads away.
  GameObject* distance = nullptr;
  if (UIManager* ui = SceneUI(); ui && ui->IsCurrentPanel(UIPanelType::GAME_PANEL)) {
    distance = ActiveChild(ui->GetCurrentPanel()->transform(), "play_mid");
  }
  GameObject* copy = distance ? panel->SetMaskAndBtnHiglight(distance, nullptr, false) : nullptr;
  if (copy) panel->ShowArrow(true, 0, 0, 0, 2, 0.6f);
  ReportShown(0, true, copy ? distance : nullptr);
}

void GuideManager::NextGuideForSpecial(int32_t step) {
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (step == 0) {
    GlobalStaticData::PauseGame(false);
    CloseOverlay();
    GlobalStaticData::isShowGuide = false;
    Tell("done", 0, true);
    TriggerGuideStartForSpecial(Constant::GuideStepSpecial::guide_turnBack2);
    GlobalStaticData::AnalyticsEvent("guide_special_1", "guide_special_1", "guide_special_1");
  } else if (step == 1) {
    profile.SetGuideTurnBack(2);
    GlobalStaticData::AnalyticsEvent("guide_special_2", "guide_special_2", "guide_special_2");
  }
  profile.Save();
}

void GuideManager::TriggerGuideOverForSpecial(Constant::GuideStepSpecial /*step*/) {
  PlayerPersistentData& profile = PlayerPersistentData::Instance();
  if (profile.GuideTurnBack() > 2) return;
  // Every accepted turn-back comes here, lesson or not: only the lesson's own overlay is taken
  // down (with no overlay there is nothing to unpause, and the pause panel is not ours to pop).
  const UIGuidePanel* p = Overlay();
  if (GlobalStaticData::isShowGuide && p && p->specialStep == 1) {
    if (UIManager* ui = SceneUI()) ui->BackToLastPanel();
    GlobalStaticData::PauseGame(false);
    CloseOverlay();
    GlobalStaticData::isShowGuide = false;
    Tell("done", 1, true);
  }
  const std::string name = "guide_" + std::to_string(CurrentStep());
  GlobalStaticData::AnalyticsEvent(name, name, "1");
  profile.SetGuideTurnBack(3);
  EncryptedPrefs::SetInt("guideTurnBack", 3);
}

void GuideManager::ResumeInMenu() {
  const int32_t step = CurrentStep();
  GuideManager* g = Instance();
  UIManager* ui = SceneUI();
  switch (step) {
    case 7:
    case 18: {
      GameObject* entry = nullptr;
      if (ui && ui->IsCurrentPanel(UIPanelType::STAGESELECT_PANEL)) {
        entry = ActiveChild(ui->GetCurrentPanel()->transform(), kMainStageEntry);
      }
      g->TriggerGuideStart(static_cast<Step>(step), entry, nullptr);
      break;
    }
    case 9: g->TriggerGuideStart(Step::guide_quest_1, nullptr, nullptr); break;
    case 13: {
      GameObject* carTab = nullptr;
      if (ui && ui->TopPanel()) carTab = ActiveChild(ui->TopPanel()->transform(), "Btn3");
      g->TriggerGuideStart(Step::guide_upgrade_1, carTab, nullptr);
      break;
    }
    default: break;
  }
}

}  // namespace fr
