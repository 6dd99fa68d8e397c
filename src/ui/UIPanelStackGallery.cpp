// The gallery's page of the panel stack: stage select paused under an alert, the top bar kept in
// front of both, all pushed through the real UIManager. Written by `farerush --ui-gallery DIR`.
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UIGalleryKit.h"
#include "ui/BasePanel.h"
#include "ui/UIManager.h"

namespace fr {

namespace {
using K = UIGalleryKit;
using P = UIGalleryKit::Palette;

// A plain BasePanel over the whole canvas. Its type is filled in later by AdoptPanel, except for
// the top bar, which is not on the stack and needs none.
BasePanel* MakePanel(Transform* canvas, const std::string& name) {
  RectTransform* rt = K::Stretch(canvas, name);
  rt->gameObject()->AddComponent<CanvasGroup>();
  return rt->gameObject()->AddComponent<BasePanel>();
}

// The label doubles as the object's name. No click handler is attached, so these buttons show
// their look and do nothing.
Button* FaceButton(Transform* parent, const char* sprite, const std::string& label, Vector2 pos, Vector2 size,
                   int fontSize = 54) {
  RectTransform* rt = K::Box(parent, label, pos, size);
  Image* img = K::Img(rt, sprite, P::paper());
  img->raycastTarget = true;
  // Stretched over the face but 30 units narrower and 6 higher: on the 520 wide START button the
  // text gets 490.
  K::Label(K::Rect(rt->transform(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 6}, {-30, 0}), label, fontSize,
           P::paper(), TextAnchor::MiddleCenter, true);
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  return b;
}

void Counter(Transform* parent, const char* icon, const std::string& value, Vector2 pos) {
  RectTransform* pill = K::Box(parent, "Counter", pos, {300, 96});
  K::Img(pill, "Top/counter", P::paper());
  // Anchored to the pill's left edge with its centre 20 units in, so the 110 wide icon runs from
  // -35 to 75 and overhangs the pill on the left.
  K::Img(K::Rect(pill->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {20, 0}, {110, 110}), icon,
         P::paper(), Image::Type::Simple);
  // 90 units narrower than the 300 wide pill and moved 30 to the right, the text spans 75 to 285
  // and so begins where the icon ends.
  K::Label(K::Rect(pill->transform(), "Value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 2}, {-90, 0}), value, 46,
           P::paper(), TextAnchor::MiddleCenter, true);
}

BasePanel* StageSelect(Transform* canvas) {
  BasePanel* panel = MakePanel(canvas, "StageSelect");
  Transform* root = panel->transform();
  RectTransform* header = K::Box(root, "Header", {0, 640}, {640, 150});
  K::Img(header, "UI/header", P::paper());
  K::Label(K::Stretch(header->transform(), "Title", 0), "CHOOSE A STAGE", 56, P::paper(), TextAnchor::MiddleCenter,
           true);
  const char* pictures[] = {"Icons/stage/stage_city_harbor", "Icons/stage/stage_city_downtown",
                            "Icons/stage/stage_city_hills", "Icons/stage/stage_city_outskirts"};
  // Matched to pictures by index; both arrays need an entry for each of the loop's four cells.
  const char* frames[] = {"Icons/stage_easy", "Icons/stage_hard", "Icons/stage_hard", "Icons/stage_crazy"};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: cell 0 is at (-230, 300), cell 1 at (230, 300), cell 2 at (-230,
    // -160) and cell 3 at (230, -160). With cells of 380 by 400 this leaves gaps of 80 across and
    // 60 down.
    const Vector2 pos{i % 2 == 0 ? -230.0f : 230.0f, i < 2 ? 300.0f : -160.0f};
    RectTransform* cell = K::Box(root, "Stage", pos, {380, 400});
    K::Img(cell, "UI/panel_inner", P::paper());
    K::Img(K::Box(cell->transform(), "Picture", {0, 30}, {250, 250}), pictures[i], P::paper(), Image::Type::Simple);
    // Created after the picture so that it draws over it, reaching 25 units past it on each side.
    K::Img(K::Box(cell->transform(), "Frame", {0, 30}, {300, 300}), frames[i], P::paper(), Image::Type::Simple);
    K::Label(K::Box(cell->transform(), "Name", {0, -160}, {340, 60}), "Stage " + std::to_string(i + 1), 44, P::ink());
    // The last cell alone shows the locked look, with the lock in its upper right corner.
    if (i == 3) {
      K::Img(K::Box(cell->transform(), "Lock", {120, 140}, {96, 110}), "Icons/lock", P::paper(), Image::Type::Simple);
    }
  }
  FaceButton(root, "UI/btn_green", "START", {0, -560}, {520, 160});
  return panel;
}

BasePanel* Alert(Transform* canvas) {
  BasePanel* panel = MakePanel(canvas, "Alert");
  Transform* root = panel->transform();
  // The dim veil over everything beneath: it also takes every tap, so the paused panel under it
  // gets none.
  Image* veil = K::Img(K::Stretch(root, "Veil"), "Builtin/white", Color{0.05f, 0.07f, 0.16f, 0.62f});
  veil->raycastTarget = true;
  // Created after the veil, so the card and its button lie in front of it and the button can still
  // be hit.
  RectTransform* card = K::Box(root, "Card", {0, 40}, {820, 640});
  K::Img(card, "UI/panel", P::paper());
  // Hung on the card's top edge with its centre 10 units below it: of the 140 units of height, 60
  // stick out above the card.
  RectTransform* header = K::Rect(card->transform(), "Header", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -10}, {560, 140});
  K::Img(header, "UI/header", P::paper());
  K::Label(K::Stretch(header->transform(), "Title", 0), "OUT OF FUEL", 54, P::paper(), TextAnchor::MiddleCenter, true);
  K::Img(K::Box(card->transform(), "Fuel", {0, 80}, {200, 200}), "Icons/fuel", P::paper(), Image::Type::Simple);
  K::Label(K::Box(card->transform(), "Text", {0, -80}, {700, 120}), "One fuel comes back every 5 minutes.", 42,
           P::ink());
  FaceButton(card->transform(), "UI/btn_orange", "OK", {0, -220}, {360, 140});
  return panel;
}

BasePanel* TopBar(Transform* canvas) {
  BasePanel* bar = MakePanel(canvas, "TopBar");
  // Anchored to the top edge, while the counters below are placed from the canvas centre. On a
  // canvas 1920 high the strip would span 770 to 960, which puts 860 near its middle; another
  // height would move the strip away from them.
  RectTransform* strip = K::Rect(bar->transform(), "Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 190});
  K::Img(strip, "Top/bar", P::paper());
  Counter(bar->transform(), "Icons/coin", "12,480", {-330, 860});
  Counter(bar->transform(), "Icons/diamond", "36", {0, 860});
  Counter(bar->transform(), "Icons/fuel", "0/5", {330, 860});
  return bar;
}

void PanelStack(Transform* canvas) {
  // Created first, so it lies behind the panels; if the texture does not load, the page is drawn
  // without it.
  if (auto backdrop = Texture::Load("Textures/UI/bg_menu.png")) {
    auto* raw = K::Stretch(canvas, "Backdrop")->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(backdrop);
    raw->raycastTarget = false;
  }
  UIManager* ui = UIManager::GetInstance();
  // Adopting puts the panels into the pool, where PushPanel finds them without loading a template.
  ui->AdoptPanel(UIPanelType::STAGESELECT_PANEL, StageSelect(canvas));
  ui->AdoptPanel(UIPanelType::ALERT_PANEL, Alert(canvas));
  // Set before the pushes, since it is each push that brings the bar to the front.
  ui->SetTopPanel(TopBar(canvas));
  ui->PushPanel(UIPanelType::STAGESELECT_PANEL);
  // This push pauses stage select and moves first the alert, then the bar, to the end of the
  // canvas, so the veil dims stage select but not the bar.
  ui->PushPanel(UIPanelType::ALERT_PANEL);
}

// The comma expression registers the page during static initialization and yields true; the
// constant exists just to run it.
[[maybe_unused]] const bool kRegistered = (UIGallery::AddPage("panel_stack", PanelStack), true);
}  // namespace

}  // namespace fr
