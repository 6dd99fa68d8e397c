/*
 * Assembles styled UI parts from small child objects. Rect creates each object and sets its
 * layout, Box and Stretch call it with fixed anchors, and Img and Label then put a graphic on the
 * result. The larger parts stack such layers from back to front: shadow, base, body, then gloss
 * and text. Nothing is kept between calls; what is built belongs to the parent passed in.
 */
#include "platform/ui/UIGalleryKit.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

using P = UIGalleryKit::Palette;

RectTransform* UIGalleryKit::Rect(Transform* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                                  Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = aMin;
  rt->anchorMax = aMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Both anchors sit at the parent's centre, so `pos` is an offset from there and `size` is the full
// size, whatever the parent measures.
RectTransform* UIGalleryKit::Box(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
  return Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size: an
// inset of 10 gives -20 per axis, which is 10 off each side.
RectTransform* UIGalleryKit::Stretch(Transform* parent, const std::string& name, float inset) {
  return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

// An empty sprite name leaves the image without a sprite. Raycasts are switched off so that
// decorative layers don't take pointer hits; the button builders switch them on again for their
// face.
Image* UIGalleryKit::Img(RectTransform* rt, const std::string& sprite, const Color& c, Image::Type type) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  if (!sprite.empty()) img->SetSprite(SpriteRegistry::Get(sprite));
  img->SetType(type);
  img->SetColor(c);
  img->raycastTarget = false;
  return img;
}

Text* UIGalleryKit::Label(RectTransform* rt, const std::string& text, int size, const Color& c, TextAnchor align,
                          bool outline) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(c);
  t->SetAlignment(align);
  t->raycastTarget = false;
  if (outline) {
    auto* o = rt->gameObject()->AddComponent<Outline>();
    o->effectColor = {0.1f, 0.12f, 0.25f, 0.55f};
    o->effectDistance = {2.5f, 2.5f};
    auto* s = rt->gameObject()->AddComponent<Shadow>();
    s->effectColor = {0.05f, 0.06f, 0.2f, 0.35f};
    s->effectDistance = {0, -6};
  }
  return t;
}

void UIGalleryKit::Background(Transform* root) {
  RectTransform* bg = Stretch(root, "Background");
  auto* raw = bg->gameObject()->AddComponent<RawImage>();
  constexpr int h = 128;
  // Two columns by 128 rows at four bytes (RGBA) a pixel: 1024 bytes.
  std::vector<uint8_t> px(2 * h * 4);
  const Color top = P::sky(), bottom = P::deep();
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 lets the last row reach t = 1, so row 0 is exactly `bottom` and row 127
    // exactly `top`.
    const float t = static_cast<float>(y) / (h - 1);  // rows bottom-up
    const Color c = Color::Lerp(bottom, top, t);
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 2 + x) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = 255;
    }
  }
  auto tex = std::make_shared<Texture>(2, h, std::move(px));
  tex->SetName("gallery sky");
  raw->SetTexture(tex);
  // In a texture two pixels wide, 0.25 and 0.75 are the centres of the columns, so sampling stays
  // between them and off the side edges.
  raw->SetUVRect({0.25f, 0, 0.5f, 1});
  raw->raycastTarget = false;
  // Soft bubbles for depth.
  const struct {
    Vector2 pos;
    float size;
    float alpha;
  } bubbles[] = {{{-420, 700}, 520, 0.10f}, {{430, 180}, 380, 0.08f}, {{-300, -650}, 620, 0.07f}, {{380, -900}, 300, 0.09f}};
  for (const auto& b : bubbles) {
    Img(Box(bg->transform(), "Bubble", b.pos, {b.size, b.size}), "Builtin/circle", {1, 1, 1, b.alpha}, Image::Type::Simple);
  }
}

// The shadow is a sibling of the card, not its child, so moving or destroying the returned
// rectangle leaves the shadow behind. Its 60 extra units spread 30 past each side, and it sits 14
// lower. An empty title gives a card without a ribbon.
RectTransform* UIGalleryKit::Card(Transform* parent, const std::string& title, Vector2 pos, Vector2 size) {
  RectTransform* shadow = Box(parent, title + " shadow", {pos.x, pos.y - 14}, {size.x + 60, size.y + 60});
  Img(shadow, "Builtin/shadow", {0.05f, 0.08f, 0.3f, 0.35f})->SetPixelsPerUnitMultiplier(1.5f);
  RectTransform* card = Box(parent, title, pos, size);
  Img(card, "Builtin/rounded", P::paper())->SetPixelsPerUnitMultiplier(1.6f);
  if (!title.empty()) {
    // Centred on the card's top edge, so half of its 110 units stands above the card. The width
    // grows with the title, "Coins" giving 120 + 34 * 5 = 290, but stops at 80 less than the
    // card's width.
    RectTransform* ribbon = Rect(card->transform(), "Ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0},
                                 {std::min(size.x - 80, 120.0f + 34.0f * title.size()), 110});
    Img(ribbon, "Builtin/pill", P::orange())->SetPixelsPerUnitMultiplier(3.4f);
    RectTransform* gloss = Rect(ribbon->transform(), "Gloss", {0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {0, -4}, {-24, -8});
    Img(gloss, "Builtin/pill", {1, 1, 1, 0.25f})->SetPixelsPerUnitMultiplier(3.4f);
    Label(Stretch(ribbon->transform(), "Title"), title, 54, P::paper(), TextAnchor::MiddleCenter, true);
  }
  return card;
}

// Shadow, base and body are siblings under `parent`; the Button sits on the body, so moving its
// object alone leaves the other two in place.
Button* UIGalleryKit::FancyButton(Transform* parent, const std::string& label, const Color& c, Vector2 pos,
                                  Vector2 size, int fontSize) {
  RectTransform* shadow = Box(parent, label + " shadow", {pos.x, pos.y - 12}, {size.x + 44, size.y + 44});
  Img(shadow, "Builtin/shadow", {0.05f, 0.08f, 0.3f, 0.4f})->SetPixelsPerUnitMultiplier(1.4f);
  // The same size as the body but 10 units lower, so a darker strip shows under the face like a
  // thick edge.
  RectTransform* base = Box(parent, label + " base", {pos.x, pos.y - 10}, size);
  Img(base, "Builtin/rounded", Darker(c, 0.72f))->SetPixelsPerUnitMultiplier(1.3f);
  RectTransform* body = Box(parent, label, pos, size);
  Image* face = Img(body, "Builtin/rounded_grad", c);
  face->SetPixelsPerUnitMultiplier(1.3f);
  // The one layer that takes pointer hits; the gloss and label above it stay out of raycasts.
  face->raycastTarget = true;
  RectTransform* gloss = Rect(body->transform(), "Gloss", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -4}, {-20, -16});
  Img(gloss, "Builtin/gloss", {1, 1, 1, 0.55f})->SetPixelsPerUnitMultiplier(1.3f);
  Label(Stretch(body->transform(), "Label", 10), label, fontSize, P::paper(), TextAnchor::MiddleCenter, true);
  auto* b = body->gameObject()->AddComponent<Button>();
  b->targetGraphic = face;
  return b;
}

// Layered like FancyButton, with the same sibling shadow and base, but its images are Simple, so
// the circle scales as a whole. The glyph's font size is half of `size`, cut to an integer: 125
// gives 62.
Button* UIGalleryKit::RoundButton(Transform* parent, const std::string& glyph, const Color& c, Vector2 pos, float size) {
  RectTransform* shadow = Box(parent, glyph + " shadow", {pos.x, pos.y - 14}, {size + 12, size + 12});
  Img(shadow, "Builtin/circle", {0.05f, 0.08f, 0.3f, 0.22f}, Image::Type::Simple);
  RectTransform* base = Box(parent, glyph + " base", {pos.x, pos.y - 8}, {size, size});
  Img(base, "Builtin/circle", Darker(c, 0.72f), Image::Type::Simple);
  RectTransform* body = Box(parent, glyph, pos, {size, size});
  Image* face = Img(body, "Builtin/circle", c, Image::Type::Simple);
  face->raycastTarget = true;
  RectTransform* ring = Stretch(body->transform(), "Ring", 4);
  Img(ring, "Builtin/ring", {1, 1, 1, 0.5f}, Image::Type::Simple);
  Label(Stretch(body->transform(), "Glyph"), glyph, static_cast<int>(size * 0.5f), P::paper(), TextAnchor::MiddleCenter,
        true);
  auto* b = body->gameObject()->AddComponent<Button>();
  b->targetGraphic = face;
  return b;
}

void UIGalleryKit::Title(Transform* root, const std::string& title, const std::string& subtitle) {
  // Anchored along the top edge with its pivot there: it starts 40 units down, is 230 high and
  // leaves 40 free at each side.
  RectTransform* bar = Rect(root, "TitleBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 230});
  Img(bar, "Builtin/rounded", {1, 1, 1, 0.18f})->SetPixelsPerUnitMultiplier(1.6f);
  Label(Rect(bar->transform(), "Title", {0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0}), title, 84, P::paper(),
        TextAnchor::MiddleCenter, true);
  Label(Rect(bar->transform(), "Subtitle", {0, 0}, {1, 0.42f}, {0.5f, 0.5f}, {0, 6}, {-60, 0}), subtitle, 40,
        {1, 1, 1, 0.9f}, TextAnchor::MiddleCenter, false);
}

RectTransform* UIGalleryKit::Coin(Transform* parent, Vector2 pos, float size) {
  RectTransform* coin = Box(parent, "Coin", pos, {size, size});
  Img(coin, "Builtin/circle", Darker(P::gold(), 0.78f), Image::Type::Simple);
  // For a size of 100 the face is inset by 7, making it 86 wide.
  RectTransform* face = Stretch(coin->transform(), "Face", size * 0.07f);
  // Raising the face by 4 of 100 units leaves 3 of the darker rim above it and 11 below, which
  // gives the coin its thickness.
  face->anchoredPosition = {0, size * 0.04f};
  Img(face, "Builtin/circle", P::gold(), Image::Type::Simple);
  Img(Stretch(face->transform(), "Ring", size * 0.09f), "Builtin/ring", {1, 1, 1, 0.55f}, Image::Type::Simple);
  Label(Stretch(face->transform(), "Star"), "\u2605", static_cast<int>(size * 0.5f), Darker(P::gold(), 0.8f));
  return coin;
}

}  // namespace fr
