#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"

namespace fr {

class Font;
class Texture;

// A rectangle in canvas units, origin bottom-left, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax(); }
};

struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
// radial 0 bottom / 1 right / 2 top / 3 left.

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Immediate-mode 2D drawing over the finished 3D frame, for the UI toolkit: textured and
// coloured quads, nine-slice frames, partially filled images, text and raw triangle lists
// (which the toolkit's vertex modifiers edit). Calls made during a frame are drawn, in call
// order, by the next Renderer::Render. Coordinates are canvas units mapped onto the whole
// screen: screen pixels unless SetCanvasSize chose another space.
//
// The Build* functions only make vertices (triangle lists, six per quad), for tests and for
// code that edits them before drawing.
class Canvas2D {
 public:
  static void BuildQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c);
  // `border` is left, bottom, right, top in canvas units on screen, `uvBorder` the same in
  // texture uv. Borders wider than the rect shrink proportionally.
  static void BuildNineSlice(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Vector4& border,
                             const Vector4& uvBorder, const Color& c, bool fillCenter = true);
  static void BuildFilled(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, FillMethod method, float amount,
                          int origin, bool clockwise, const Color& c);

  static void SetCanvasSize(float width, float height);  // 0, 0: screen pixels
  static Vector2 canvasSize();

  static void DrawRect(const Rect& r, const Color& c);
  static void DrawTexture(const Texture* tex, const Rect& r, const Color& c = Color::white(),
                          const Rect& uv = Rect{0, 0, 1, 1});
  static void DrawNineSlice(const Texture* tex, const Rect& r, const Vector4& borderPixels, const Color& c = Color::white(),
                            const Rect& uv = Rect{0, 0, 1, 1}, bool fillCenter = true);
  static void DrawFilled(const Texture* tex, const Rect& r, FillMethod method, float amount, int origin = 0,
                         bool clockwise = true, const Color& c = Color::white(), const Rect& uv = Rect{0, 0, 1, 1});
  static void DrawText(Font& font, const std::string& utf8, const Rect& r, const Color& c,
                       TextAnchor anchor = TextAnchor::UpperLeft, bool wrap = false);
  // Triangle list; a null texture draws plain colour.
  static void DrawVertices(const Texture* tex, const std::vector<UIVertex>& verts);
  // Clipping to a rect (scroll areas); nests by intersection.
  static void PushClip(const Rect& r);
  static void PopClip();

  // For the renderer.
  struct Batch {
    const Texture* texture = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool clipped = false;
    Rect clip;
  };
  static const std::vector<UIVertex>& vertices();
  static const std::vector<Batch>& batches();
  static void Clear();
};

}  // namespace fr
