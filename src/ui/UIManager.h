#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "ui/BasePanel.h"
#include "ui/UIPanelType.h"
#include "ui/UIPanelTypeJson.h"

namespace fr {

class Transform;

// The panel stack of the current scene: only the top panel takes input, the ones under it stay
// drawn but paused. A panel is made from its template the first time it is pushed and then kept
// (hidden, not destroyed) until the scene ends, so going back is cheap and keeps its state; the
// manager belongs to its scene, and the next scene gets a new one.
//
// The menus' top bar is not on the stack: every push puts it back in front and lets it take
// input, except the tutorial overlay, which pauses it.
class UIManager : public Behaviour {
 public:
  // The panel list resource and the folder every template path is relative to.
  static constexpr const char* kPanelListPath = "Demo1_UIFramework/UIPanelType";
  static constexpr const char* kPanelFolder = "Demo1_UIFramework/";

  UIPanelType currentType = UIPanelType::ALERT_PANEL;

  static UIManager* Instance() { return GetInstance(); }
  static UIManager* GetInstance();

  BasePanel* TopPanel() const { return topPnael.get(); }
  void SetTopPanel(BasePanel* top) { topPnael = top; }

  void Awake() override;

  void PushPanel(UIPanelType panelType);
  // Replaces the current panel (`isPopCurrentPanel`) or clears the whole stack, then pushes.
  void PushPanel(UIPanelType panelType, bool isPopCurrentPanel);
  // Exits the top panel and resumes the one beneath; false (nothing changed) with fewer than two.
  bool BackToLastPanel();
  bool IsCurrentPanel(UIPanelType panelType) const;
  BasePanel* GetCurrentPanel() const;
  // Whether the top bar's buttons may act now.
  bool CanTopClick() const;
  void RefreshDataOnSwitchScene();

  // Puts a panel made in code (a demo screen, a test's panel) into the pool under `panelType`,
  // so that pushing the type shows it as if it had been made from its template.
  void AdoptPanel(UIPanelType panelType, BasePanel* panel);
  // For tests and the event stream: the stack from bottom to top.
  std::vector<BasePanel*> StackSnapshot() const;
  // The template path the panel list gives a type, or "" when it names none.
  std::string PathOf(UIPanelType panelType) const;

  // A change of the stack a player sees: a panel pushed (`replace`: in place of the one that
  // was on top) or a back step off panel `type`. The event stream of scripted runs listens here;
  // it outlives scenes, so whoever sets it clears it.
  struct PanelChange {
    bool push = true;
    UIPanelType type = UIPanelType::ALERT_PANEL;
    bool replace = false;
  };
  static inline std::function<void(const PanelChange&)> onPanelChange;

  static void Reflect(Reflector<UIManager>& r);

 private:
  void Notify(bool push, UIPanelType type, bool replace) const {
    if (onPanelChange) onPanelChange({push, type, replace});
  }
  void ParseUIPanelTypeJson();
  BasePanel* GetPanel(UIPanelType panelType);
  void PopCurrentPanel();
  void PopAllPanel();
  void BringTopBarForward(UIPanelType pushed);

  static Ref<UIManager> sInstanceUiManager;
  std::map<UIPanelType, std::string> mPanelPathDictionary;
  std::map<UIPanelType, Ref<BasePanel>> mPanelPool;
  std::vector<Ref<BasePanel>> mPanelStack;
  Ref<BasePanel> topPnael;
  Ref<GameObject> mUIRoot;  // the "Canvas" object
  bool replacing_ = false;  // inside the two-argument push with its replace flag set
};

}  // namespace fr
