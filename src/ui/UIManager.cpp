/*
 * Keeps the stack of open panels and drives their enter, pause, resume and exit calls. Awake reads
 * the panel list into a map from type to path; a push then takes the panel from the pool, or
 * builds it from that path under the canvas, and puts it on the stack. Panels are held by handles
 * that read null once their object is destroyed, so each use has to check. Listeners are told
 * after the stack and currentType are up to date.
 */
#include "ui/UIManager.h"

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

namespace fr {

FR_REGISTER(UIManager, Behaviour);

Ref<UIManager> UIManager::sInstanceUiManager;

void UIManager::Reflect(Reflector<UIManager>& r) {
  r.Method("BackToLastPanel", &UIManager::BackToLastPanel);
}

UIManager* UIManager::GetInstance() {
  // The handle reads null once the scene that held the manager is gone.
  if (!sInstanceUiManager) sInstanceUiManager = GameObject::Create("UIManager")->AddComponent<UIManager>();
  return sInstanceUiManager.get();
}

void UIManager::Awake() {
  ParseUIPanelTypeJson();
  GameObject* canvas = GameObject::Find("Canvas");
  if (!canvas) Log::Error("UIManager: the scene has no object named \"Canvas\"; panels are placed at the root");
  mUIRoot = canvas;
}

void UIManager::ParseUIPanelTypeJson() {
  mPanelPathDictionary.clear();
  std::string error;
  const auto file = Resources::Locate(kPanelListPath, ".json", &error);
  std::string text;
  if (!file || !Resources::ReadFile(*file, text, &error)) {
    Log::Error(std::string("UIManager: cannot read the panel list \"") + kPanelListPath + "\": " + error);
    return;
  }
  UIPanelTypeJson list;
  std::vector<std::string> errors;
  UIPanelTypeJson::Parse(text, list, errors);
  for (const std::string& e : errors) Log::Error("UIManager: " + *file + ": " + e);
  for (const UIPanelInformation& info : list.infoList) {
    // emplace leaves an existing key alone, which is what makes the first of two rows win.
    if (!mPanelPathDictionary.emplace(info.panelType, info.path).second) {
      Log::Error("UIManager: " + *file + ": " + info.panelTypeString + " is listed twice; the first row holds");
    }
  }
}

std::string UIManager::PathOf(UIPanelType panelType) const {
  const auto it = mPanelPathDictionary.find(panelType);
  return it == mPanelPathDictionary.end() ? std::string() : it->second;
}

// A panel enters the pool once it is complete, so a failed load leaves no entry behind and is
// tried again at the next push of that type.
BasePanel* UIManager::GetPanel(UIPanelType panelType) {
  if (auto it = mPanelPool.find(panelType); it != mPanelPool.end()) {
    if (BasePanel* p = it->second.get()) return p;
    mPanelPool.erase(it);  // its object was destroyed: make it again
  }
  const std::string typeName(UIPanelTypeName(panelType));
  const auto pathIt = mPanelPathDictionary.find(panelType);
  if (pathIt == mPanelPathDictionary.end()) {
    Log::Error("UIManager: the panel list names no template for " + typeName);
    return nullptr;
  }
  const std::string resource = kPanelFolder + pathIt->second;
  const auto prefab = Resources::LoadPrefab(resource);
  if (!prefab) {
    Log::Error("UIManager: cannot load the template \"" + resource + "\" of " + typeName);
    return nullptr;
  }
  GameObject* go = Instantiate(*prefab, mUIRoot ? mUIRoot->transform() : nullptr);
  BasePanel* panel = go ? go->GetComponent<BasePanel>() : nullptr;
  if (!panel) {
    Log::Error("UIManager: the template \"" + resource + "\" of " + typeName + " has no panel class on its root");
    // The copy is already in the scene, so without this it would stay there with nothing holding
    // it.
    if (go) Destroy(go);
    return nullptr;
  }
  panel->panelType = panelType;
  mPanelPool[panelType] = panel;
  return panel;
}

void UIManager::AdoptPanel(UIPanelType panelType, BasePanel* panel) {
  if (!panel) return;
  // IsCurrentPanel and the replace check compare this field, so it has to agree with the pool's
  // key.
  panel->panelType = panelType;
  mPanelPool[panelType] = panel;
}

void UIManager::PushPanel(UIPanelType panelType) {
  // Taken at once, so that a push made by the entering panel itself is not counted a replace.
  const bool replace = replacing_;
  // Cleared before the early returns below, so a push that does nothing cannot hand the flag to
  // the next one.
  replacing_ = false;
  if (IsCurrentPanel(panelType)) return;
  // Made (or found) first, so that a type without a usable template changes nothing at all.
  BasePanel* panel = GetPanel(panelType);
  if (!panel) return;
  // Already names the new panel while OnPause and OnEnter run, although the stack still ends with
  // the old one then.
  currentType = panelType;
  if (BasePanel* top = GetCurrentPanel()) top->OnPause();
  panel->OnEnter();
  panel->transform()->SetAsLastSibling();
  mPanelStack.emplace_back(panel);
  // Has to follow SetAsLastSibling, so that the bar ends up in front of the new panel. GUIDE_PANEL
  // leaves the bar where it is, behind the guide.
  BringTopBarForward(panelType);
  Notify(true, panelType, replace);
}

void UIManager::PushPanel(UIPanelType panelType, bool isPopCurrentPanel) {
  if (isPopCurrentPanel) {
    // With SET_PANEL on top of HOME_PANEL, replacing by HOME_PANEL exits SET_PANEL and the branch
    // below resumes HOME_PANEL, leaving a stack of one.
    PopCurrentPanel();
    // Replacing onto the panel that was beneath: it is already on top, so a plain push would do
    // nothing and leave it paused. Wake it instead.
    if (BasePanel* top = GetCurrentPanel(); top && top->panelType == panelType) {
      currentType = panelType;
      top->OnResume();
      BringTopBarForward(panelType);
      Notify(true, panelType, true);
      return;
    }
  } else {
    PopAllPanel();
  }
  replacing_ = isPopCurrentPanel;
  PushPanel(panelType);
}

void UIManager::BringTopBarForward(UIPanelType pushed) {
  BasePanel* top = topPnael.get();
  if (!top) return;
  if (pushed == UIPanelType::GUIDE_PANEL) {
    top->OnPause();
  } else {
    top->OnResume();
    top->transform()->SetAsLastSibling();
  }
}

void UIManager::PopCurrentPanel() {
  if (mPanelStack.empty()) return;
  BasePanel* top = mPanelStack.back().get();
  // Taken off before OnExit, so a panel that asks for the current one while leaving gets the panel
  // beneath. Resuming that panel is left to the caller.
  mPanelStack.pop_back();
  if (top) top->OnExit();
}

void UIManager::PopAllPanel() {
  while (!mPanelStack.empty()) PopCurrentPanel();
}

bool UIManager::BackToLastPanel() {
  if (mPanelStack.size() < 2) return false;
  const BasePanel* leaving = GetCurrentPanel();
  // A destroyed top panel has no type to read, so the last recorded one stands in.
  const UIPanelType left = leaving ? leaving->panelType : currentType;
  PopCurrentPanel();
  BasePanel* top = GetCurrentPanel();
  if (!top) return false;
  top->OnResume();
  currentType = top->panelType;
  Notify(false, left, false);
  return true;
}

bool UIManager::IsCurrentPanel(UIPanelType panelType) const {
  const BasePanel* top = GetCurrentPanel();
  return top && top->panelType == panelType;
}

BasePanel* UIManager::GetCurrentPanel() const { return mPanelStack.empty() ? nullptr : mPanelStack.back().get(); }

bool UIManager::CanTopClick() const {
  // Asked of the panel itself: after a replace, `currentType` can name another panel than the
  // one on top, and reading a panel as the wrong class would be undefined.
  if (const BasePanel* cur = GetCurrentPanel(); cur && cur->BlocksTopBar()) return false;
  // currentType starts as ALERT_PANEL, so the bar's buttons also stay inactive until the first
  // push.
  return currentType != UIPanelType::ALERT_PANEL && currentType != UIPanelType::SET_PANEL;
}

// Drops the stack without calling OnExit on its panels, and leaves the pool as it is.
void UIManager::RefreshDataOnSwitchScene() {
  mPanelPathDictionary.clear();
  mPanelStack.clear();
}

std::vector<BasePanel*> UIManager::StackSnapshot() const {
  std::vector<BasePanel*> out;
  out.reserve(mPanelStack.size());
  // A destroyed panel keeps its place as a null pointer, so callers must check the entries.
  for (const auto& p : mPanelStack) out.push_back(p.get());
  return out;
}

}  // namespace fr
