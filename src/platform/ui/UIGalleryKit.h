#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Canvas2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fr {

class Button;

// Building blocks of the gallery's screens (and of the UI benchmark's): rounded, shadowed,
// glossy parts in a bright palette, all from the toolkit's own shapes (UIDefaultSprites).
class UIGalleryKit {
 public:
  struct Palette {
    static constexpr Color sky() { return Color::Hex(0x4FC3F7); }
    static constexpr Color deep() { return Color::Hex(0x3D5AFE); }
    static constexpr Color orange() { return Color::Hex(0xFF9F1C); }
    static constexpr Color green() { return Color::Hex(0x43D17A); }
    static constexpr Color blue() { return Color::Hex(0x2F9BFF); }
    static constexpr Color pink() { return Color::Hex(0xFF4F8B); }
    static constexpr Color gold() { return Color::Hex(0xFFD23F); }
    static constexpr Color ink() { return Color::Hex(0x2B3553); }
    static constexpr Color paper() { return Color::Hex(0xFFFFFF); }
    static constexpr Color mist() { return Color::Hex(0xEEF3FF); }
  };

  // A rectangle with explicit anchors (min, max), pivot, anchored position and size delta.
  static RectTransform* Rect(Transform* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                             Vector2 pos, Vector2 size);
  // A centred (point-anchored) rectangle.
  static RectTransform* Box(Transform* parent, const std::string& name, Vector2 pos, Vector2 size);
  static RectTransform* Stretch(Transform* parent, const std::string& name, float inset = 0);
  static Image* Img(RectTransform* rt, const std::string& sprite, const Color& c, Image::Type type = Image::Type::Sliced);
  static Text* Label(RectTransform* rt, const std::string& text, int size, const Color& c,
                     TextAnchor align = TextAnchor::MiddleCenter, bool outline = false);
  // The sky gradient and its soft circles, behind everything.
  static void Background(Transform* root);
  // A white card with a soft shadow and an orange ribbon title; returns the card's body.
  static RectTransform* Card(Transform* parent, const std::string& title, Vector2 pos, Vector2 size);
  // A glossy rounded button with a shadow and an outlined label; returns the button.
  static Button* FancyButton(Transform* parent, const std::string& label, const Color& c, Vector2 pos, Vector2 size,
                             int fontSize = 56);
  // A round icon button with a glyph in it.
  static Button* RoundButton(Transform* parent, const std::string& glyph, const Color& c, Vector2 pos, float size);
  // The title banner at the top of a gallery screen.
  static void Title(Transform* root, const std::string& title, const std::string& subtitle);
  // A coin (gold disc with a ring and a star) of `size` units.
  static RectTransform* Coin(Transform* parent, Vector2 pos, float size);
  static Color Darker(const Color& c, float k = 0.7f) { return {c.r * k, c.g * k, c.b * k, c.a}; }
};

}  // namespace fr
