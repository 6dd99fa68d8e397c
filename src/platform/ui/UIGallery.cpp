/*
 * Builds sample screens of the UI toolkit and saves each as a PNG. Every page is a builder
 * function, stored by name in one map that AddPage can extend. BuildPage registers the built-in
 * sprites, makes a canvas with a background and lets the builder add its objects under it.
 * WriteAll goes through the map, giving each page a freshly reset World, a few steps and a
 * screenshot. Within a page, parts are created back to front, so the order of the calls matters.
 */
#include "platform/ui/UIGallery.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIDefaultSprites.h"
#include "platform/ui/UIGalleryKit.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace fr {

namespace {
using K = UIGalleryKit;
using P = UIGalleryKit::Palette;

// Shows the button states side by side. Nobody presses anything in a still picture, so the pressed
// look is set by hand on the target graphic, while the locked button really is made
// non-interactable.
void Buttons(Transform* root) {
  K::Title(root, "Buttons", "tint on press, disabled, round icons");
  RectTransform* card = K::Card(root, "Play", {0, 100}, {900, 980});
  Transform* c = card->transform();
  K::FancyButton(c, "PLAY", P::green(), {0, 280}, {620, 170}, 76);
  K::FancyButton(c, "UPGRADE", P::orange(), {-200, 60}, {360, 140}, 48);
  K::FancyButton(c, "GARAGE", P::blue(), {200, 60}, {360, 140}, 48);
  Button* pressed = K::FancyButton(c, "PRESSED", P::pink(), {-200, -130}, {360, 140}, 48);
  pressed->targetGraphic->SetTint(pressed->pressedColor);  // as while a finger holds it
  Button* off = K::FancyButton(c, "LOCKED", Color::Hex(0x9AA5B8), {200, -130}, {360, 140}, 48);
  off->SetInteractable(false);
  const char* glyphs[] = {"\u2699", "II", "\u266A", "\u2605"};
  const Color colors[] = {P::blue(), P::orange(), P::pink(), P::gold()};
  // Centres fall at x = -300, -100, 100 and 300, which is symmetrical about the middle of the
  // card.
  for (int i = 0; i < 4; ++i) K::RoundButton(c, glyphs[i], colors[i], {-300.0f + 200 * i, -330}, 140);
  K::FancyButton(root, "OK", P::orange(), {0, -650}, {440, 150}, 64);
}

// Covers the ways of drawing an image: radial, horizontal and vertical fills inside the card, then
// sliced frames and a raw texture below it, placed straight on the page root.
void Images(Transform* root) {
  K::Title(root, "Images", "simple, sliced, filled, raw");
  RectTransform* card = K::Card(root, "Fills", {0, 190}, {940, 820});
  Transform* c = card->transform();
  // Radial gauges at a few fill amounts.
  const float amounts[] = {0.25f, 0.6f, 0.9f};
  const Color colors[] = {P::pink(), P::orange(), P::green()};
  for (int i = 0; i < 3; ++i) {
    const Vector2 pos{-290.0f + 290 * i, 150};
    // Each gauge is a stack: a pale disc, the coloured radial fill, then a paper-coloured disc
    // that hides the middle. With sizes of 220 and 150, a ring (220 - 150) / 2 = 35 units wide
    // stays visible. The hole has to come after the fill, or it would be covered.
    K::Img(K::Box(c, "GaugeBack", pos, {220, 220}), "Builtin/circle", P::mist(), Image::Type::Simple);
    Image* fill = K::Img(K::Box(c, "Gauge", pos, {220, 220}), "Builtin/circle", colors[i], Image::Type::Filled);
    fill->SetFillMethod(FillMethod::Radial360);
    fill->SetFillOrigin(2);
    fill->SetFillAmount(amounts[i]);
    K::Img(K::Box(c, "Hole", pos, {150, 150}), "Builtin/circle", P::paper(), Image::Type::Simple);
    char buf[16];
    // Adding 0.5 before the cast rounds to the nearest whole number; a product that lands just
    // under 90 would otherwise print as 89%.
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(amounts[i] * 100 + 0.5f));
    K::Label(K::Box(c, "Pct", pos, {150, 80}), buf, 44, P::ink());
  }
  // Horizontal and vertical bars: fuel and nitro.
  const char* names[] = {"FUEL", "NITRO"};
  for (int i = 0; i < 2; ++i) {
    const float y = -90.0f - 120 * i;
    K::Label(K::Box(c, "BarName", {-330, y}, {200, 60}), names[i], 40, P::ink(), TextAnchor::MiddleLeft);
    K::Img(K::Box(c, "BarBack", {90, y}, {600, 64}), "Builtin/pill", P::mist())->SetPixelsPerUnitMultiplier(2);
    Image* bar = K::Img(K::Box(c, "Bar", {90, y}, {600, 64}), "Builtin/white", i == 0 ? P::orange() : P::blue(),
                        Image::Type::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(i == 0 ? 0.7f : 0.45f);
    K::Img(K::Box(c, "BarGloss", {90, y + 12}, {580, 24}), "Builtin/pill", {1, 1, 1, 0.3f});
  }
  for (int i = 0; i < 5; ++i) {
    // Fill amounts climb from 0.2 to 1.0 while the colour goes from blue to pink, at x = -240 to
    // 240.
    Image* v = K::Img(K::Box(c, "Column", {-240.0f + 120 * i, -335}, {70, 110}), "Builtin/white",
                      Color::Lerp(P::blue(), P::pink(), i / 4.0f), Image::Type::Filled);
    v->SetFillMethod(FillMethod::Vertical);
    v->SetFillAmount(0.2f + 0.2f * i);
  }
  // Sliced frames: one sprite, three sizes, corners kept.
  const Vector2 sizes[] = {{240, 160}, {340, 220}, {180, 300}};
  // A running left edge, shifted by -90 when used. The first frame is centred at -330 + 120 - 90 =
  // -300 and spans -420 to -180. x then moves on by 240 + 40 to -50, so the second spans -140 to
  // 200 and the third 240 to 420. The gaps are 40 and the row is centred on the page; changing a
  // size means working out the start and the shift again.
  float x = -330;
  for (int i = 0; i < 3; ++i) {
    K::Img(K::Box(root, "Frame", {x + sizes[i].x * 0.5f - 90, -520}, sizes[i]), "Builtin/rounded",
           Color::Lerp(P::gold(), P::green(), i / 2.0f))
        ->SetPixelsPerUnitMultiplier(1.2f);
    x += sizes[i].x + 40;
  }
  // A raw image with a texture rectangle: stripes repeating four times across.
  auto stripes = std::make_shared<Texture>(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int xx = 0; xx < 16; ++xx) {
      // Diagonal bands four pixels wide. The pattern repeats every 8 pixels and the texture is 16
      // wide, so copies placed side by side join without a seam.
      const bool on = ((xx + y) / 4) % 2 == 0;
      stripes->SetPixel(xx, y, on ? 255 : 255, on ? 255 : 214, on ? 255 : 102, 255);
    }
  }
  K::Label(K::Box(root, "SlicedCaption", {0, -330}, {900, 60}), "one sliced sprite, three sizes", 38, {1, 1, 1, 0.9f});
  K::Label(K::Box(root, "RawCaption", {0, -730}, {900, 60}), "raw image, texture rectangle repeated", 38, {1, 1, 1, 0.9f});
  RectTransform* rawBox = K::Box(root, "Raw", {0, -830}, {900, 110});
  auto* raw = rawBox->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(stripes);
  // Starts 0.3 of a texture in and spans eight texture widths and one height. On the 900 by 110
  // box each copy is 112.5 by 110, so the pixels stay nearly square.
  raw->SetUVRect({0.3f, 0, 8, 1});
}

// The card holds plain, aligned, wrapped and best-fit labels; the outlined and shadowed ones sit
// below it on the page root.
void Texts(Transform* root) {
  K::Title(root, "Texts", "alignment, wrapping, best fit, effects");
  RectTransform* card = K::Card(root, "Texts", {0, 150}, {940, 900});
  Transform* c = card->transform();
  K::Label(K::Box(c, "Big", {0, 330}, {860, 110}), "Fare Rush", 96, P::orange(), TextAnchor::MiddleCenter, true);
  K::Label(K::Box(c, "Left", {0, 220}, {820, 60}), "Left aligned", 44, P::ink(), TextAnchor::MiddleLeft);
  K::Label(K::Box(c, "Right", {0, 160}, {820, 60}), "Right aligned", 44, P::blue(), TextAnchor::MiddleRight);
  RectTransform* para = K::Box(c, "Para", {0, -10}, {820, 220});
  K::Img(para, "Builtin/rounded_small", P::mist())->SetPixelsPerUnitMultiplier(1.4f);
  K::Label(K::Stretch(para->transform(), "Body", 24),
           "Pick up passengers, drift through the corners and race the clock. Every stage won opens the next.", 40,
           P::ink(), TextAnchor::UpperLeft);
  const float widths[] = {560, 380, 220};
  for (int i = 0; i < 3; ++i) {
    RectTransform* box = K::Box(c, "Fit", {0, -190.0f - 90 * i}, {widths[i], 72});
    const Color fits[] = {P::green(), P::blue(), P::pink()};
    K::Img(box, "Builtin/pill", fits[i])->SetPixelsPerUnitMultiplier(2.2f);
    // The label is stretched over its pill and made 48 narrower and 8 lower, leaving 512, 332 and
    // 172 units of width for the same words.
    Text* t = K::Label(K::Rect(box->transform(), "T", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -8}), "BEST FIT TEXT", 60, P::paper(), TextAnchor::MiddleCenter);
    // Without wrapping the words must stay on one line, so the narrower pills can only be met by a
    // smaller size, within the 16 to 56 given to best fit.
    t->SetWrap(false);
    t->SetBestFit(true, 16, 56);
  }
  K::Label(K::Box(root, "Outlined", {0, -520}, {900, 120}), "+1250 COINS", 88, P::gold(), TextAnchor::MiddleCenter, true);
  Text* shadowed = K::Label(K::Box(root, "Shadowed", {0, -680}, {900, 100}), "GREAT DRIFT!", 72, P::paper());
  auto* s = shadowed->gameObject()->AddComponent<Shadow>();
  s->effectColor = {0.1f, 0.1f, 0.4f, 0.6f};
  // Right and down, since y points up in the page's coordinates.
  s->effectDistance = {5, -7};
}

// Builds an on/off switch out of two complete faces. The grey track with its left knob is always
// there; the green face, with a knob of its own at the right, is laid over it and hides it when
// on. The track carries the Toggle and takes the presses. Returns the track.
RectTransform* Switch(Transform* parent, Vector2 pos, bool on) {
  RectTransform* track = K::Box(parent, "Switch", pos, {180, 90});
  Image* back = K::Img(track, "Builtin/pill", Color::Hex(0xC9D2E3));
  back->SetPixelsPerUnitMultiplier(2.8f);
  back->raycastTarget = true;
  // The knob's centre is 45 in from the end, half the track's height of 90, so a knob of 76 keeps
  // a margin of 7 all round.
  K::Img(K::Rect(track->transform(), "KnobOff", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {45, 0}, {76, 76}), "Builtin/circle",
         P::paper(), Image::Type::Simple);
  RectTransform* onFace = K::Stretch(track->transform(), "On");
  Image* green = K::Img(onFace, "Builtin/pill", P::green());
  green->SetPixelsPerUnitMultiplier(2.8f);
  K::Img(K::Rect(onFace->transform(), "KnobOn", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-45, 0}, {76, 76}), "Builtin/circle",
         P::paper(), Image::Type::Simple);
  auto* t = track->gameObject()->AddComponent<Toggle>();
  t->transition = Selectable::Transition::None;
  t->graphic = green;
  t->SetIsOn(on, false);
  // The toggle's graphic is just the green image, so the whole face is switched here to match the
  // starting state; its knob, being a child, goes with it. Without this, a switch that starts off
  // would still have an active right-hand knob.
  onFace->gameObject()->SetActive(on);
  return track;
}

// Three labelled switches above two sliders, each row placed by a fixed step down the card.
void Controls(Transform* root) {
  K::Title(root, "Settings", "toggles and sliders");
  RectTransform* card = K::Card(root, "Settings", {0, 100}, {900, 1000});
  Transform* c = card->transform();
  const char* names[] = {"Sound", "Music", "Vibration"};
  for (int i = 0; i < 3; ++i) {
    const float y = 330.0f - 130 * i;
    K::Label(K::Box(c, "Name", {-160, y}, {460, 80}), names[i], 52, P::ink(), TextAnchor::MiddleLeft);
    // Sound and Vibration start on, Music off, so that both looks are in the picture.
    Switch(c, {250, y}, i != 1);
  }
  const char* sliders[] = {"Volume", "Camera shake"};
  const float values[] = {0.75f, 0.35f};
  for (int i = 0; i < 2; ++i) {
    const float y = -90.0f - 190 * i;
    K::Label(K::Box(c, "Name", {-160, y + 50}, {460, 60}), sliders[i], 44, P::ink(), TextAnchor::MiddleLeft);
    RectTransform* track = K::Box(c, "Slider", {0, y - 20}, {720, 44});
    K::Img(track, "Builtin/pill", Color::Hex(0xDCE3F0))->SetPixelsPerUnitMultiplier(3.5f);
    RectTransform* area = K::Stretch(track->transform(), "Fill Area");
    // Fill and handle sit in separate stretched areas and are built at the halfway anchor, 0.5.
    // They are given to the slider before SetValue, so that the value has parts to place.
    RectTransform* fill = K::Rect(area->transform(), "Fill", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    K::Img(fill, "Builtin/pill", P::blue())->SetPixelsPerUnitMultiplier(3.5f);
    RectTransform* handleArea = K::Stretch(track->transform(), "Handle Area");
    // Stretched vertically over the 44-high track with 40 added, the handle is 84 tall, the same
    // as the knob drawn in it. The shadow is made first so that it lies under the knob.
    RectTransform* handle = K::Rect(handleArea->transform(), "Handle", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {60, 40});
    K::Img(K::Box(handle->transform(), "HandleShadow", {0, -6}, {110, 110}), "Builtin/shadow", {0, 0, 0.3f, 0.35f});
    Image* knob = K::Img(K::Box(handle->transform(), "Knob", {0, 0}, {84, 84}), "Builtin/circle", P::paper(), Image::Type::Simple);
    K::Img(K::Box(knob->transform(), "Dot", {0, 0}, {34, 34}), "Builtin/circle", P::blue(), Image::Type::Simple);
    auto* s = track->gameObject()->AddComponent<Slider>();
    s->fillRect = fill;
    s->handleRect = handle;
    s->SetValue(values[i], false);
  }
  K::FancyButton(c, "CLOSE", P::pink(), {0, -420}, {400, 130}, 52);
}

// The nesting is card, viewport, content, cells. The viewport clips and scrolls, and the content
// grows with its cells: the layout group stacks them and the size fitter takes the group's
// preferred height. The scroll view is limited to vertical movement.
void List(Transform* root) {
  K::Title(root, "Quests", "a scrolling list of 30 cells, masked");
  RectTransform* card = K::Card(root, "Daily", {0, -90}, {960, 1460});
  // Stretched over the 960 by 1460 card and made smaller by 40 and 120, so the window on the list
  // is 920 by 1340.
  RectTransform* view = K::Rect(card->transform(), "Viewport", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-40, -120});
  Image* vimg = K::Img(view, "Builtin/rounded", P::mist());
  // Lets the viewport itself take a drag that starts in a gap between cells.
  vimg->raycastTarget = true;
  view->gameObject()->AddComponent<Mask>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // Anchored and pivoted at the top edge, so extra height grows downwards and the first cell stays
  // at the top. The height of 0 is only a start value for the fitter: 30 cells of 170, 29 gaps of
  // 18 and 40 of padding come to 5662.
  RectTransform* content = K::Rect(view->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {20, 20, 20, 20};
  group->spacing = 18;
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content;
  const Color accents[] = {P::orange(), P::blue(), P::green(), P::pink()};
  const char* glyphs[] = {"\u2605", "\u2691", "\u26A1", "\u2665"};
  for (int i = 0; i < 30; ++i) {
    // The width of 100 is replaced, since the group controls and expands the width of its
    // children.
    RectTransform* cell = K::Rect(content->transform(), "Cell" + std::to_string(i), {0, 1}, {0, 1}, {0.5f, 0.5f},
                                  {0, 0}, {100, 170});
    K::Img(cell, "Builtin/rounded", P::paper())->SetPixelsPerUnitMultiplier(1.2f);
    const Color a = accents[i % 4];
    K::Img(K::Rect(cell->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {120, 120}), "Builtin/circle", a,
           Image::Type::Simple);
    K::Label(K::Rect(cell->transform(), "Glyph", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {120, 120}),
             glyphs[i % 4], 60, P::paper());
    K::Label(K::Rect(cell->transform(), "Name", {0, 0.5f}, {1, 1}, {0, 0.5f}, {175, -8}, {-420, 0}),
             "Drift " + std::to_string(3 + i) + " times", 44, P::ink(),
             TextAnchor::MiddleLeft);
    RectTransform* barBack = K::Rect(cell->transform(), "Progress", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {175, -36}, {-440, 26});
    K::Img(barBack, "Builtin/pill", P::mist())->SetPixelsPerUnitMultiplier(4);
    RectTransform* bar = K::Rect(barBack->transform(), "Fill", {0, 0}, {((i * 37) % 100) / 100.0f + 0.05f, 1},
                                 {0, 0.5f}, {0, 0}, {0, 0});
    K::Img(bar, "Builtin/pill", a)->SetPixelsPerUnitMultiplier(4);
    // The coin is moved from the middle of the cell to its right edge: both anchors go to (1,
    // 0.5), then the position is set 190 in and 34 up. The later two lines look it up by the child
    // name "Coin", so that name must stay as the kit gives it.
    K::Coin(cell->transform(), {0, 0}, 56)->anchorMin = {1, 0.5f};
    cell->transform()->Find("Coin")->gameObject()->GetComponent<RectTransform>()->anchorMax = {1, 0.5f};
    cell->transform()->Find("Coin")->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {-190, 34};
    K::Label(K::Rect(cell->transform(), "Reward", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-95, 34}, {110, 60}),
             std::to_string(50 * (i % 5 + 1)), 40, P::ink(), TextAnchor::MiddleLeft);
    Button* go = K::FancyButton(cell->transform(), "GO", a, {0, 0}, {150, 70}, 36);
    // One fancy button is three sibling objects named after its label, and all three have to move
    // together. The anchor is set outright, but the position is added to, which keeps the small
    // offsets of the base and the shadow relative to the face. A changed label needs the same
    // change in this list.
    for (const char* part : {"GO", "GO base", "GO shadow"}) {
      auto* rt = cell->transform()->Find(part)->gameObject()->GetComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = {1, 0.5f};
      rt->anchoredPosition += Vector2(-115, -34);
    }
    (void)go;
  }
  // Each cell takes 170 + 18 = 188, so the fourth ends at 20 + 4 * 188 - 18 = 754. At 760 the
  // first four are out of view and Cell4 is at the top.
  content->anchoredPosition = {0, 760};  // scrolled a little way down
}

// Shows the layout groups, which place their own children, next to canvas groups, which act on
// everything under them.
void Groups(Transform* root) {
  K::Title(root, "Groups", "layout rows, faded and locked panels");
  // A top bar laid out by a horizontal group.
  RectTransform* bar = K::Rect(root, "Resources", {0, 1}, {1, 1}, {0.5f, 1}, {0, -300}, {-80, 120});
  auto* row = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 24;
  row->childAlignment = TextAnchor::MiddleCenter;
  const char* values[] = {"12,480", "36", "5/5"};
  const Color colors[] = {P::gold(), P::pink(), P::green()};
  const char* glyphs[] = {"\u2605", "\u2666", "\u26A1"};
  for (int i = 0; i < 3; ++i) {
    RectTransform* pill = K::Rect(bar->transform(), "Pill", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {300, 100});
    K::Img(pill, "Builtin/pill", {0.08f, 0.12f, 0.35f, 0.45f})->SetPixelsPerUnitMultiplier(3.1f);
    K::Img(K::Rect(pill->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {50, 0}, {88, 88}), "Builtin/circle",
           colors[i], Image::Type::Simple);
    K::Label(K::Rect(pill->transform(), "Glyph", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {50, 0}, {88, 88}), glyphs[i], 48,
             P::paper());
    // Narrowed by 110 and moved 40 to the right, the value covers 95 to 285 of the 300-wide pill,
    // which is just clear of the icon that ends at 50 + 44 = 94.
    K::Label(K::Rect(pill->transform(), "Value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-110, 0}), values[i], 46,
             P::paper(), TextAnchor::MiddleCenter, true);
  }
  // A column of buttons laid out by a vertical group.
  RectTransform* card = K::Card(root, "Menu", {-230, -180}, {440, 760});
  RectTransform* col = K::Stretch(card->transform(), "Column", 30);
  auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 26;
  v->padding = {0, 0, 60, 0};
  v->childAlignment = TextAnchor::UpperCenter;
  const char* items[] = {"STAGES", "QUESTS", "GARAGE", "SHOP"};
  const Color itemColors[] = {P::orange(), P::blue(), P::green(), P::pink()};
  for (int i = 0; i < 4; ++i) {
    // The group lays out every direct child, and a fancy button adds several sibling objects.
    // Wrapping each button in a slot gives the group one child to place and keeps the button's
    // parts together.
    RectTransform* slot = K::Rect(col->transform(), items[i], {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {340, 130});
    K::FancyButton(slot->transform(), items[i], itemColors[i], {0, 0}, {340, 120}, 46);
  }
  // A faded panel (group alpha 0.5) and a locked one (not interactable, dimmed by its owner).
  // The group holds the card and its shadow, so both fade.
  RectTransform* fadedGroup = K::Stretch(root, "FadedGroup");
  fadedGroup->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* faded = K::Card(fadedGroup->transform(), "Faded", {250, 40}, {400, 320});
  K::Label(K::Stretch(faded->transform(), "Note", 30), "alpha 0.5", 48, P::ink());
  RectTransform* locked = K::Card(root, "Locked", {250, -400}, {400, 320});
  // The canvas group blocks input for the whole card; the button is also switched off itself,
  // which is what gives it the disabled look.
  locked->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  K::FancyButton(locked->transform(), "\u2716 LOCKED", Color::Hex(0x9AA5B8), {0, -20}, {300, 110}, 40)->SetInteractable(false);
}


// The game's own sprite set (Resources/Atlas) on the toolkit's parts.
RectTransform* Counter(Transform* parent, const char* icon, const std::string& value, Vector2 pos) {
  // A box of 300 by 96 whose icon is larger than it is: 112 units centred 20 in from the left, so
  // it sticks out 36 at the side and 12 at the top. The value covers 91 to 281, clear of the
  // icon's right edge at 76.
  RectTransform* c = K::Box(parent, "Counter", pos, {300, 96});
  K::Img(c, "Top/counter", P::paper());
  K::Img(K::Rect(c->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {20, 4}, {112, 112}), icon, P::paper(),
         Image::Type::Simple)->SetPreserveAspect(true);
  K::Label(K::Rect(c->transform(), "Value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {36, 0}, {-110, 0}), value, 46, P::paper(),
           TextAnchor::MiddleCenter, true);
  return c;
}

// Unlike the kit's fancy button, this is one object: the sprite is the face, the press area and
// the graphic the button tints, and only the label is a child. The label text doubles as the
// object's name.
Button* SkinButton(Transform* parent, const char* sprite, const std::string& label, Vector2 pos, Vector2 size) {
  RectTransform* rt = K::Box(parent, label, pos, size);
  Image* img = K::Img(rt, sprite, P::paper());
  img->raycastTarget = true;
  K::Label(K::Rect(rt->transform(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 6}, {-30, 0}), label, 54, P::paper(),
           TextAnchor::MiddleCenter, true);
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  return b;
}

// Rebuilds the usual parts, such as counters, a panel, a quest cell, switches, a slider and
// buttons, with sprites looked up by name from the game's set in place of the built-in shapes.
void Skin(Transform* root) {
  auto backdrop = Texture::Load("Textures/UI/bg_menu.png");
  // The picture is optional: if it doesn't load, the background laid down by BuildPage shows
  // instead. It is added before the other parts so that they are drawn over it, and takes no
  // raycasts.
  if (backdrop) {
    auto* raw = K::Stretch(root, "Backdrop")->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(backdrop);
    raw->raycastTarget = false;
  }
  Counter(root, "Icons/coin", "12,480", {-340, 860});
  Counter(root, "Icons/diamond", "36", {0, 860});
  Counter(root, "Icons/fuel", "5/5", {340, 860});
  RectTransform* panel = K::Box(root, "Panel", {0, 120}, {920, 1180});
  K::Img(panel, "UI/panel", P::paper());
  RectTransform* header = K::Rect(panel->transform(), "Header", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -10}, {620, 150});
  K::Img(header, "UI/header", P::paper());
  K::Label(K::Rect(header->transform(), "Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-120, 0}), "GAME SKIN", 58,
           P::paper(), TextAnchor::MiddleCenter, true);
  Transform* c = panel->transform();
  // A quest cell.
  RectTransform* cell = K::Box(c, "Cell", {0, 330}, {800, 200});
  K::Img(cell, "UI/list_cell", P::paper());
  K::Img(K::Rect(cell->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {105, 4}, {140, 140}),
         "Icons/quest_stage", P::paper(), Image::Type::Simple);
  K::Label(K::Rect(cell->transform(), "Name", {0, 0.5f}, {1, 1}, {0, 0.5f}, {200, -6}, {-400, 0}), "Win 3 stages", 46,
           P::ink(), TextAnchor::MiddleLeft);
  RectTransform* bar = K::Rect(cell->transform(), "Bar", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {200, -40}, {-420, 44});
  K::Img(bar, "UI/bar_bg", P::paper());
  // Progress here is only an anchor: the fill ends at 66% of the bar's width, whatever that width
  // is.
  K::Img(K::Rect(bar->transform(), "Fill", {0, 0}, {0.66f, 1}, {0, 0.5f}, {0, 0}, {0, 0}), "UI/bar_fill_green", P::paper());
  K::Img(K::Rect(cell->transform(), "Reward", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-110, 4}, {120, 120}),
         "Icons/reward_coin", P::paper(), Image::Type::Simple);
  // Switches and a slider from the set's own parts.
  const char* names[] = {"Sound", "Music"};
  for (int i = 0; i < 2; ++i) {
    const float y = 130.0f - 130 * i;
    K::Label(K::Box(c, "Name", {-170, y}, {440, 80}), names[i], 54, P::ink(), TextAnchor::MiddleLeft);
    RectTransform* sw = K::Box(c, "Switch", {250, y}, {180, 96});
    K::Img(sw, "UI/toggle_off", P::paper(), Image::Type::Simple)->raycastTarget = true;
    // Same idea as Switch: the "on" picture covers the whole "off" picture, and its object is made
    // active or not to match the starting value. Sound starts on, Music off.
    Image* on = K::Img(K::Stretch(sw->transform(), "On"), "UI/toggle_on", P::paper(), Image::Type::Simple);
    auto* t = sw->gameObject()->AddComponent<Toggle>();
    t->transition = Selectable::Transition::None;
    t->graphic = on;
    t->SetIsOn(i == 0, false);
    on->gameObject()->SetActive(i == 0);
  }
  RectTransform* track = K::Box(c, "Slider", {0, -140}, {720, 40});
  K::Img(track, "UI/slider_track", P::paper());
  RectTransform* fill = K::Rect(K::Stretch(track->transform(), "Fill Area")->transform(), "Fill", {0, 0}, {0.5f, 1},
                                {0.5f, 0.5f}, {0, 0}, {0, 0});
  K::Img(fill, "UI/slider_fill", P::paper());
  RectTransform* handle = K::Rect(K::Stretch(track->transform(), "Handle Area")->transform(), "Handle", {0.5f, 0},
                                  {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {80, 44});
  K::Img(handle, "UI/slider_knob", P::paper(), Image::Type::Simple);
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->SetValue(0.6f, false);
  // Buttons: sliced faces at several sizes, a disabled one, round icon buttons.
  SkinButton(c, "UI/btn_green", "PLAY", {0, -320}, {560, 160});
  SkinButton(c, "UI/btn_orange", "SHOP", {-200, -500}, {340, 140});
  SkinButton(c, "UI/btn_disabled", "LOCKED", {200, -500}, {340, 140})->SetInteractable(false);
  const char* round[] = {"UI/btn_settings", "UI/btn_round_orange", "UI/btn_close"};
  for (int i = 0; i < 3; ++i) {
    Image* b = K::Img(K::Box(root, "Round", {-220.0f + 220 * i, -700}, {130, 140}), round[i], P::paper(),
                      Image::Type::Simple);
    b->raycastTarget = true;
    b->gameObject()->AddComponent<Button>();
  }
  // Lies over the middle of the three round buttons, whose centre is at -220 + 220 = 0, and a
  // little above its centre (-694 against -700). It is created last so that it is drawn on top.
  K::Img(K::Box(root, "Pause", {0, -694}, {80, 80}), "UI/icon_pause", P::paper(), Image::Type::Simple);
}

// The map is made on the first call, so AddPage works even from another file's static initialiser.
// It is never deleted, which keeps it usable while other statics are being destroyed at exit.
std::map<std::string, UIGallery::PageBuilder>& Pages() {
  static auto* pages = new std::map<std::string, UIGallery::PageBuilder>{
      {"buttons", Buttons}, {"images", Images}, {"texts", Texts}, {"controls", Controls}, {"list", List}, {"groups", Groups},
      {"skin", Skin}};
  return *pages;
}
}  // namespace

// A name that is already taken has its builder replaced, and that includes the pages listed above.
void UIGallery::AddPage(const std::string& name, PageBuilder build) { Pages()[name] = std::move(build); }

// Names come out in the map's sorted order, not in the order they were added.
std::vector<std::string> UIGallery::PageNames() {
  std::vector<std::string> out;
  for (const auto& [k, v] : Pages()) out.push_back(k);
  return out;
}

// An unknown name returns null before anything is created. The sprites must be registered before
// the builder runs, as the builders ask for them by name, and the background goes in first so that
// it stays behind the page.
Canvas* UIGallery::BuildPage(const std::string& name) {
  auto it = Pages().find(name);
  if (it == Pages().end()) return nullptr;
  UIDefaultSprites::Register();
  GameObject* go = GameObject::Create("Canvas");
  auto* canvas = go->AddComponent<Canvas>();
  K::Background(go->transform());
  it->second(go->transform());
  return canvas;
}

// Returns how many pictures were written. The World is reset before each page and once more at the
// end, so whatever scene the caller had is lost. A page that can't be saved is logged and the rest
// still go ahead.
int UIGallery::WriteAll(const std::string& dir) {
  std::error_code ec;
  // An error here is not reported on its own; if the folder can't be used, the captures fail and
  // are logged one by one.
  std::filesystem::create_directories(dir, ec);
  int written = 0;
  for (const auto& name : PageNames()) {
    World::Reset();
    if (!BuildPage(name)) continue;
    // Three steps, 0.06 seconds in all, let the components do their per-frame work before the
    // picture is taken.
    for (int i = 0; i < 3; ++i) World::Get().Step(0.02f);
    const std::string file = dir + "/" + name + ".png";
    if (Screenshot::Capture(file)) {
      ++written;
      std::printf("wrote %s\n", file.c_str());
    } else {
      Log::Error("ui gallery: could not write " + file);
    }
  }
  World::Reset();
  return written;
}

}  // namespace fr
