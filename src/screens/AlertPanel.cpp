#include "screens/AlertPanel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(AlertPanel, BasePanel);

void AlertPanel::Reflect(Reflector<AlertPanel>& r) {
  r.Field("alertText", &AlertPanel::alertText)
      .Field("confirmButton", &AlertPanel::confirmButton)
      .Field("cancelButton", &AlertPanel::cancelButton)
      .Field("parentPanel", &AlertPanel::parentPanel)
      .Field("icon", &AlertPanel::icon)
      .Method("ClosePanel", &AlertPanel::ClosePanel);
}

namespace {
bool Mentions(const std::string& text, std::string_view word) {
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string t(text.size(), ' ');
  std::transform(text.begin(), text.end(), t.begin(), lower);
  return t.find(word) != std::string::npos;
}
}  // namespace

void AlertPanel::ShowAlert(std::function<void()> confirmAction, const std::string& showText) {
  if (Text* t = alertText.get()) t->SetText(showText);
  if (Image* pic = icon.get()) {
    if (!iconTaken_) {
      iconHome_ = pic->sprite();
      iconTaken_ = true;
    }
    std::shared_ptr<Sprite> chosen;
    if (Mentions(showText, "fuel")) chosen = SpriteRegistry::Find("Icons/fuel");
    else if (Mentions(showText, "gold")) chosen = SpriteRegistry::Find("Icons/coin");
    pic->SetSprite(chosen ? chosen : iconHome_);
  }
  if (Button* b = confirmButton.get()) {
    b->onClick.RemoveAllListeners();  // the template's own calls (closing) stay
    // No action is the usual case: an empty one must not be called.
    if (confirmAction) b->onClick.AddListener(std::move(confirmAction));
  }
  if (onShown) onShown(showText);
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

void AlertPanel::Install(bool passingScene) {
  const auto canShow = [passingScene] { return !passingScene && GameObject::Find("Canvas") != nullptr; };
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
  }, canShow);
}

}  // namespace fr
