/*
 * Switches a panel between shown, paused and hidden using two independent flags: the object's
 * active state and its canvas group's interactable state. Pausing touches only the second, so a
 * covered panel stays visible.
 */
#include "ui/BasePanel.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace fr {

FR_REGISTER(BasePanel, Behaviour);

void BasePanel::Reflect(Reflector<BasePanel>& r) {
  // A pointer to a virtual method calls the override, so these four entries also reach a
  // subclass's own versions.
  r.Method("OnEnter", &BasePanel::OnEnter)
      .Method("OnPause", &BasePanel::OnPause)
      .Method("OnResume", &BasePanel::OnResume)
      .Method("OnExit", &BasePanel::OnExit);
}

void BasePanel::Awake() {
  name = className() + ">>";
  canvasGroup = GetComponent<CanvasGroup>();
}

void BasePanel::OnEnter() {
  SetPanelActive(true);
  SetPanelInteractable(true);
}

void BasePanel::OnPause() { SetPanelInteractable(false); }

void BasePanel::OnResume() { SetPanelInteractable(true); }

void BasePanel::OnExit() {
  SetPanelActive(false);
  SetPanelInteractable(false);
}

void BasePanel::SetPanelActive(bool isActive) {
  // Skips the call when the state already matches, so entering a shown panel does not activate it
  // twice.
  if (gameObject()->activeSelf() != isActive) gameObject()->SetActive(isActive);
}

void BasePanel::SetPanelInteractable(bool isInteractable) {
  // A template without a group still works as a panel; it just cannot be paused.
  if (canvasGroup && canvasGroup->interactable != isInteractable) canvasGroup->SetInteractable(isInteractable);
}

}  // namespace fr
