/*
 * Logs a fixed notice each time the panel is entered, and lets its close handler send the UI
 * manager back to the last panel.
 */
#include "screens/UIConnectPanel.h"

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(UIConnectPanel, BasePanel);

void UIConnectPanel::Reflect(Reflector<UIConnectPanel>& r) {
  r.Method("CloseBtnClick", &UIConnectPanel::CloseBtnClick);
}

void UIConnectPanel::OnEnter() {
  BasePanel::OnEnter();
  Log::Info(name + kMessage);
}

void UIConnectPanel::CloseBtnClick() { UIManager::GetInstance()->BackToLastPanel(); }

}  // namespace fr
