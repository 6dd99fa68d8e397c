// The gallery's page of the welcome and connect cards, made from their shipped templates and
// pushed through the real UIManager over the menu's backdrop. Written by `farerush --ui-gallery DIR`.
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UIGalleryKit.h"
#include "ui/UIManager.h"

namespace fr {

namespace {
void WelcomeAndConnect(Transform* canvas) {
  if (auto backdrop = Texture::Load("Textures/UI/bg_menu.png")) {
    auto* raw = UIGalleryKit::Stretch(canvas, "Backdrop")->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(backdrop);
    raw->raycastTarget = false;
  }
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(UIPanelType::WELCOME_PANEL);
  ui->PushPanel(UIPanelType::CONNECT_PANEL);
}

[[maybe_unused]] const bool kRegistered = (UIGallery::AddPage("welcome_connect", WelcomeAndConnect), true);
}  // namespace

}  // namespace fr
