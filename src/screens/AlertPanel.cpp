#include "screens/AlertPanel.h"

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(AlertPanel, BasePanel);

void AlertPanel::Reflect(Reflector<AlertPanel>& r) {
  r.Field("alertText", &AlertPanel::alertText)
      .Field("confirmButton", &AlertPanel::confirmButton)
      .Field("cancelButton", &AlertPanel::cancelButton)
      .Field("parentPanel", &AlertPanel::parentPanel)
      .Method("ClosePanel", &AlertPanel::ClosePanel);
}

void AlertPanel::ShowAlert(std::function<void()> confirmAction, const std::string& showText) {
  if (Text* t = alertText.get()) t->SetText(showText);
  if (Button* b = confirmButton.get()) {
    b->onClick.RemoveAllListeners();  // the template's own calls (closing) stay
    // No action is the usual case: an empty one must not be called.
    if (confirmAction) b->onClick.AddListener(std::move(confirmAction));
  }
}

void AlertPanel::ClosePanel() {
  if (UIManager* ui = UIManager::GetInstance()) ui->BackToLastPanel();
}

void AlertPanel::OnEnter() {
  BasePanel::OnEnter();
  Image* box = parentPanel.get();
  if (!box) return;
  slide_.Kill();
  localPos = box->transform()->localPosition();
  // On the real clock: alerts come up over the paused game too.
  slide_ = Tween::LocalMoveX(box->transform(), 0.0f, 0.2f).SetEase(Ease::OutExpo).SetUpdate(true);
}

void AlertPanel::OnExit() {
  // Stopped first, or the next entry would take a place half way through the slide for home.
  slide_.Kill();
  if (Image* box = parentPanel.get()) box->transform()->SetLocalPosition(localPos);
  BasePanel::OnExit();
}

void AlertPanel::OnPause() { SetPanelInteractable(false); }

void AlertPanel::OnResume() { SetPanelInteractable(true); }

void AlertPanel::Install() {
  GlobalStaticData::SetAlertHandler([](const std::string& msg, std::function<void()> confirmAction) {
    // A scene without a canvas shows no panels; asking for the manager there would make one.
    if (!GameObject::Find("Canvas")) {
      Log::Warning("alert (no canvas in this scene): " + msg);
      return;
    }
    UIManager* ui = UIManager::GetInstance();
    ui->PushPanel(UIPanelType::ALERT_PANEL);
    auto* alert = dynamic_cast<AlertPanel*>(ui->GetCurrentPanel());
    if (!alert) {
      Log::Error("alert (the alert panel could not be shown): " + msg);
      return;
    }
    alert->ShowAlert(std::move(confirmAction), msg);
  });
}

}  // namespace fr
