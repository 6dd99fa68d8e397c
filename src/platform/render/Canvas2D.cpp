/*
 * Collects 2D drawing as one triangle list plus batches that say which texture and clip each run
 * of vertices uses. The Build functions only append geometry to a given vector; the Draw functions
 * build into a temporary one and pass it to DrawVertices, which stamps it with the current clip
 * and merges it into the last batch if it can. All of it lives in a single shared state, so draw
 * order is call order, and Clear must run before a new set of drawing starts.
 */
#include "platform/render/Canvas2D.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

namespace fr {

namespace {
struct State {
  std::vector<UIVertex> verts;
  std::vector<Canvas2D::Batch> batches;
  std::vector<Rect> clips;
  float w = 0, h = 0;
};
State& S() {
  static State s;
  return s;
}

void Tri(std::vector<UIVertex>& o, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  o.push_back(a);
  o.push_back(b);
  o.push_back(c);
}

// Position and texture coordinate use the same fractions, so a partial quad shows part of the
// image, not a squeezed whole.
UIVertex At(const Rect& r, const Rect& uv, float fx, float fy, const Color& c) {
  return {{r.x + r.width * fx, r.y + r.height * fy}, {uv.x + uv.width * fx, uv.y + uv.height * fy}, c};
}

// A quad given by its lower-left and upper-right fractions of the rect.
void SubQuad(std::vector<UIVertex>& o, const Rect& r, const Rect& uv, float x0, float y0, float x1, float y1,
             const Color& c) {
  if (x1 <= x0 || y1 <= y0) return;
  const UIVertex a = At(r, uv, x0, y0, c), b = At(r, uv, x0, y1, c), d = At(r, uv, x1, y1, c), e = At(r, uv, x1, y0, c);
  Tri(o, a, b, d);
  Tri(o, a, d, e);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rects that don't meet give a size of 0, not a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void Canvas2D::BuildQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) {
  SubQuad(out, r, uv, 0, 0, 1, 1, c);
}

void Canvas2D::BuildNineSlice(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Vector4& b,
                              const Vector4& ub, const Color& c, bool fillCenter) {
  float l = std::max(0.0f, b.x), bo = std::max(0.0f, b.y), rt = std::max(0.0f, b.z), t = std::max(0.0f, b.w);
  // Too small for its borders: shrink them together, as the toolkit's sliced images do.
  if (l + rt > r.width && l + rt > 0) {
    // Borders of 30 and 10 on a width of 20 get k = 0.5 and become 15 and 5, so the columns meet
    // without crossing. The texture borders are not scaled, so the whole border image is squeezed
    // in.
    const float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (bo + t > r.height && bo + t > 0) {
    const float k = r.height / (bo + t);
    bo *= k;
    t *= k;
  }
  // Four cuts along each axis bound the nine cells; position and texture cuts share their index,
  // which is what keeps corners unstretched while the middle cells stretch.
  const float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.y, r.y + bo, r.yMax() - t, r.yMax()};
  const float us[4] = {uv.x, uv.x + ub.x, uv.x + uv.width - ub.z, uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + ub.y, uv.y + uv.height - ub.w, uv.y + uv.height};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Skips empty cells, such as the middle column when the borders fill the width.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const UIVertex a{{xs[i], ys[j]}, {us[i], vs[j]}, c}, bb{{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}, c},
          d{{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}, c}, e{{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}, c};
      Tri(out, a, bb, d);
      Tri(out, a, d, e);
    }
  }
}

void Canvas2D::BuildFilled(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, FillMethod method, float amount,
                           int origin, bool clockwise, const Color& c) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (method == FillMethod::Horizontal) {
    // Origin 1 fills from the right: an amount of 0.25 covers 0.75 to 1. Vertical does the same
    // from the top.
    if (origin == 1) SubQuad(out, r, uv, 1 - amount, 0, 1, 1, c);
    else SubQuad(out, r, uv, 0, 0, amount, 1, c);
    return;
  }
  if (method == FillMethod::Vertical) {
    if (origin == 1) SubQuad(out, r, uv, 0, 1 - amount, 1, 1, c);
    else SubQuad(out, r, uv, 0, 0, 1, amount, c);
    return;
  }
  // Radial: a fan around the centre, swept from the origin side's midpoint. Work in the unit
  // square [-1, 1]^2 and map to the rect, so the sweep follows the rect's own corners.
  if (amount >= 1.0f) {
    BuildQuad(out, r, uv, c);
    return;
  }
  const float startDeg[4] = {270, 0, 90, 180};  // bottom, right, top, left (counter-clockwise from +x)
  const float start = startDeg[std::clamp(origin, 0, 3)] * Mathf::Deg2Rad;
  // Angles grow counter-clockwise, so a clockwise fill sweeps by a negative angle.
  const float sweep = amount * 2 * Mathf::PI * (clockwise ? -1.0f : 1.0f);
  // Pushes a direction out to the square's edge by dividing by its larger component: 45 degrees
  // lands on the corner (1, 1).
  auto onSquare = [](float a) {
    const float cx = std::cos(a), cy = std::sin(a);
    const float m = std::max(std::fabs(cx), std::fabs(cy));
    return Vector2(cx / m, cy / m);
  };
  auto vert = [&](const Vector2& s) { return At(r, uv, s.x * 0.5f + 0.5f, s.y * 0.5f + 0.5f, c); };
  // Points along the border: the start, each corner passed, the end.
  std::vector<Vector2> pts{onSquare(start)};
  const float corners[4] = {0.25f * Mathf::PI, 0.75f * Mathf::PI, 1.25f * Mathf::PI, 1.75f * Mathf::PI};
  std::vector<float> passed;
  for (float k : corners) {
    // The sweep may run past a full turn or below 0, so each corner is tried a turn either way.
    // From 270 degrees with half filled counter-clockwise, the corner at 45 counts as 405 and lies
    // 0.75 along the sweep.
    for (int wrap = -1; wrap <= 1; ++wrap) {
      const float a = k + wrap * 2 * Mathf::PI;
      const float rel = (a - start) / sweep;
      // A corner inside the sweep needs its own point, or the triangle spanning it would cut the
      // corner off. Dividing by the signed sweep makes this test work in both directions.
      if (rel > 0 && rel < 1) passed.push_back(rel);
    }
  }
  std::sort(passed.begin(), passed.end());
  for (float rel : passed) pts.push_back(onSquare(start + sweep * rel));
  pts.push_back(onSquare(start + sweep));
  const UIVertex centre = vert({0, 0});
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Keep the screen winding the same whichever way the sweep runs.
    if (clockwise) Tri(out, centre, vert(pts[i]), vert(pts[i + 1]));
    else Tri(out, centre, vert(pts[i + 1]), vert(pts[i]));
  }
}

void Canvas2D::SetCanvasSize(float w, float h) {
  S().w = w;
  S().h = h;
}

// The screen size stands in until both dimensions are above 0, so setting 0 returns to it.
Vector2 Canvas2D::canvasSize() {
  const auto& s = S();
  if (s.w > 0 && s.h > 0) return {s.w, s.h};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas2D::DrawVertices(const Texture* tex, const std::vector<UIVertex>& verts) {
  if (verts.empty()) return;
  auto& s = S();
  const bool clipped = !s.clips.empty();
  const Rect clip = clipped ? s.clips.back() : Rect{};
  const auto first = static_cast<uint32_t>(s.verts.size());
  s.verts.insert(s.verts.end(), verts.begin(), verts.end());
  // Only whole triangles are kept, so 7 vertices become 6. A stray one would shift every triangle
  // after it.
  const auto n = static_cast<uint32_t>(verts.size() / 3 * 3);
  s.verts.resize(first + n);
  if (!s.batches.empty()) {
    Batch& last = s.batches.back();
    const bool sameClip = last.clipped == clipped &&
                          (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                        last.clip.width == clip.width && last.clip.height == clip.height));
    // Only the last batch is considered, since joining an earlier one would change what is drawn
    // on top.
    if (last.texture == tex && sameClip && last.firstVertex + last.vertexCount == first) {
      last.vertexCount += n;
      return;
    }
  }
  s.batches.push_back({tex, first, n, clipped, clip});
}

void Canvas2D::DrawRect(const Rect& r, const Color& c) { DrawTexture(nullptr, r, c); }

void Canvas2D::DrawTexture(const Texture* tex, const Rect& r, const Color& c, const Rect& uv) {
  std::vector<UIVertex> v;
  BuildQuad(v, r, uv, c);
  DrawVertices(tex, v);
}

void Canvas2D::DrawNineSlice(const Texture* tex, const Rect& r, const Vector4& bp, const Color& c, const Rect& uv,
                             bool fillCenter) {
  const float tw = tex ? static_cast<float>(tex->width()) : 1.0f, th = tex ? static_cast<float>(tex->height()) : 1.0f;
  std::vector<UIVertex> v;
  // Border sizes serve both as canvas units and as texture pixels: 16 on a 64 pixel wide texture
  // is 0.25 in texture coordinates. Without a texture the divisor is 1.
  BuildNineSlice(v, r, uv, bp, Vector4(bp.x / tw, bp.y / th, bp.z / tw, bp.w / th), c, fillCenter);
  DrawVertices(tex, v);
}

void Canvas2D::DrawFilled(const Texture* tex, const Rect& r, FillMethod m, float amount, int origin, bool cw,
                          const Color& c, const Rect& uv) {
  std::vector<UIVertex> v;
  BuildFilled(v, r, uv, m, amount, origin, cw, c);
  DrawVertices(tex, v);
}

void Canvas2D::DrawText(Font& font, const std::string& utf8, const Rect& r, const Color& c, TextAnchor anchor,
                        bool wrap) {
  std::vector<UIVertex> v;
  font.BuildText(v, utf8, r, c, anchor, wrap);
  DrawVertices(font.atlas(), v);
}

void Canvas2D::PushClip(const Rect& r) {
  auto& s = S();
  // A nested clip can only shrink the one around it, so each entry is already the full
  // intersection and DrawVertices reads just the top.
  s.clips.push_back(s.clips.empty() ? r : Intersect(s.clips.back(), r));
}

void Canvas2D::PopClip() {
  // An extra PopClip does nothing.
  if (!S().clips.empty()) S().clips.pop_back();
}

const std::vector<UIVertex>& Canvas2D::vertices() { return S().verts; }
const std::vector<Canvas2D::Batch>& Canvas2D::batches() { return S().batches; }

void Canvas2D::Clear() {
  auto& s = S();
  s.verts.clear();
  s.batches.clear();
  // Clips left open are dropped too, so they can't cut off later drawing. The canvas size stays.
  s.clips.clear();
}

}  // namespace fr
