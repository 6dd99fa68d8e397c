// Local development page (not committed): the garage over a camera, light and backdrop.
#include "core/ConfigLoader.h"
#include "core/PlayerPersistentData.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UIGallery.h"
#include "ui/UIManager.h"
#include "platform/Log.h"
#include <cstdlib>

namespace fr {
namespace {
// Builds the scene in code, pushes the car select panel and steps the world by hand, so animations
// have run before the page is looked at. The environment variables set the coins and drive the
// panel by messages.
void Garage(Transform* canvas) {
  ConfigLoader loader;
  loader.LoadNow();
  auto& p = PlayerPersistentData::Instance();
  if (const char* c = std::getenv("GARAGE_COINS")) p.SetCoins(std::atof(c));
  GameObject* cam = GameObject::Create("MenuCamera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({-150, 75, -150});
  cam->transform()->SetRotation(Quaternion::Euler({16, 45, 0}));
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 60;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler({45, -25, 0}));
  sun->AddComponent<Light>();
  // The later lookups by the path "Canvas/UICarSelectPanel" depend on this name.
  canvas->gameObject()->SetName("Canvas");
  if (Transform* bg = canvas->Find("Background")) bg->gameObject()->SetActive(false);
  GameObject* env = GameObject::Create("Env");
  auto* e = env->AddComponent<RenderEnvironment>();
  (void)e;
  UIManager::GetInstance()->PushPanel(UIPanelType::CAR_SELECT_PANEL);
  // The default of 40 steps of 0.02 comes to 0.8 seconds of game time.
  int frames = std::getenv("GARAGE_FRAMES") ? std::atoi(std::getenv("GARAGE_FRAMES")) : 40;
  for (int i = 0; i < frames; ++i) World::Get().Step(0.02f);
  // The value is also the number of steps after the click: "10" runs 0.2 seconds more, and text
  // that is no number clicks without stepping.
  if (const char* k = std::getenv("GARAGE_CLICK")) {
    GameObject::Find("Canvas/UICarSelectPanel")->SendMessage("BtnClick");
    for (int i = 0; i < std::atoi(k); ++i) World::Get().Step(0.02f);
  }
  if (std::getenv("GARAGE_NEXT")) {
    GameObject::Find("Canvas/UICarSelectPanel")->SendMessage("ShowNext");
    for (int i = 0; i < 40; ++i) World::Get().Step(0.02f);
  }
}
// The comma expression calls AddPage during static initialisation and then yields true.
[[maybe_unused]] const bool kRegistered = (UIGallery::AddPage("zz_garage_dev", Garage), true);
}  // namespace
}  // namespace fr
