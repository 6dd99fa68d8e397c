/*
 * Adds a log line to each lifecycle step of the welcome card and routes its two buttons to
 * UIManager, one pushing the connect panel and the other going back.
 */
#include "screens/WelcomePanel.h"

#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(WelcomePanel, BasePanel);

void WelcomePanel::Reflect(Reflector<WelcomePanel>& r) {
  r.Method("ConnectButonOnClick", &WelcomePanel::ConnectButonOnClick).Method("CloseBtnClick", &WelcomePanel::CloseBtnClick);
}

void WelcomePanel::OnEnter() {
  // The base step runs first, so the line is logged once the card is already shown and taking
  // input.
  BasePanel::OnEnter();
  Log::Info(name + "Enter");
}

void WelcomePanel::OnExit() {
  BasePanel::OnExit();
  Log::Info(name + "Exit");
}

void WelcomePanel::OnPause() {
  BasePanel::OnPause();
  Log::Info(name + "Pause");
}

void WelcomePanel::OnResume() {
  BasePanel::OnResume();
  Log::Info(name + "Resume");
}

void WelcomePanel::ConnectButonOnClick() { UIManager::GetInstance()->PushPanel(UIPanelType::CONNECT_PANEL); }

}  // namespace fr

namespace fr {
void WelcomePanel::CloseBtnClick() { UIManager::GetInstance()->BackToLastPanel(); }
}  // namespace fr
