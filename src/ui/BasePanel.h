#pragma once
#include <string>

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Component.h"
#include "ui/UIPanelType.h"

namespace fr {

class CanvasGroup;

// The root behaviour of every panel. A panel is made once per scene from its template and then
// only switched: entered (shown and taking input), paused (still shown, covered by a newer
// panel, input off), resumed, exited (hidden). Panels are reused, so a subclass resets its own
// state in OnEnter rather than at creation.
class BasePanel : public Behaviour {
 public:
  UIPanelType panelType = UIPanelType::ALERT_PANEL;

  void Awake() override;

  virtual void OnEnter();
  virtual void OnPause();
  virtual void OnResume();
  virtual void OnExit();

  // Whether this panel, while current, keeps the top bar's buttons from acting (a panel with a
  // modal overlay of its own says so here).
  virtual bool BlocksTopBar() const { return false; }

  void SetPanelActive(bool isActive);
  void SetPanelInteractable(bool isInteractable);

  CanvasGroup* canvasGroupComponent() const { return canvasGroup; }
  const std::string& logName() const { return name; }

  static void Reflect(Reflector<BasePanel>& r);

 protected:
  CanvasGroup* canvasGroup = nullptr;
  // The panel's class name and ">>", put before its log lines.
  std::string name;
};

}  // namespace fr
