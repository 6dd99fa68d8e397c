/*
 * Collects textured triangle lists, works out which may be reordered without changing the picture,
 * and draws them in merged runs. Begin empties the batch, Add clips and stores one item with its
 * depth, and Flush sorts the items and sends the runs to Canvas2D. Items refer to ranges of one
 * shared vertex array, and a coarse grid of item indices limits the overlap tests. Flush leaves
 * the items in place, so Begin must come before the next batch.
 */
#include "platform/ui/UIBatcher.h"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
// Strict comparisons: rectangles that merely share an edge do not overlap, so neighbouring list
// cells can stay at one depth.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Interpolates uv and colour along with position, so a cut triangle shows the same picture as the
// whole one.
UIVertex Mix(const UIVertex& p, const UIVertex& q, float t) {
  return {{p.position.x + (q.position.x - p.position.x) * t, p.position.y + (q.position.y - p.position.y) * t},
          {p.uv.x + (q.uv.x - p.uv.x) * t, p.uv.y + (q.uv.y - p.uv.y) * t},
          {p.color.r + (q.color.r - p.color.r) * t, p.color.g + (q.color.g - p.color.g) * t,
           p.color.b + (q.color.b - p.color.b) * t, p.color.a + (q.color.a - p.color.a) * t}};
}

// Keeps the part of a convex polygon on the inner side of one clip edge.
template <class Inside, class Cross>
void ClipEdge(std::vector<UIVertex>& poly, std::vector<UIVertex>& tmp, Inside inside, Cross cross) {
  // Walks the edges in order, keeping inner corners and adding a point where an edge changes side.
  // An edge from x = 0 to 10 cut at 4 gets a point at t = 0.4. The cross division cannot be by
  // zero, since ends on different sides have different coordinates.
  tmp.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    const UIVertex& a = poly[i];
    const UIVertex& b = poly[(i + 1) % poly.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) tmp.push_back(a);
    if (ina != inb) tmp.push_back(Mix(a, b, cross(a, b)));
  }
  poly.swap(tmp);
}
}  // namespace

void UIBatcher::ClipTriangles(const UIVertex* tri, size_t count, const Rect& c, std::vector<UIVertex>& out) {
  std::vector<UIVertex> poly, tmp;
  for (size_t i = 0; i + 2 < count; i += 3) {
    const UIVertex* t = tri + i;
    const float x0 = std::min({t[0].position.x, t[1].position.x, t[2].position.x});
    const float x1 = std::max({t[0].position.x, t[1].position.x, t[2].position.x});
    const float y0 = std::min({t[0].position.y, t[1].position.y, t[2].position.y});
    const float y1 = std::max({t[0].position.y, t[1].position.y, t[2].position.y});
    // Triangles that only touch the border from outside are dropped too.
    if (x1 <= c.x || x0 >= c.xMax() || y1 <= c.y || y0 >= c.yMax()) continue;
    // Wholly inside: copied unchanged, skipping the four cuts.
    if (x0 >= c.x && x1 <= c.xMax() && y0 >= c.y && y1 <= c.yMax()) {
      out.insert(out.end(), t, t + 3);
      continue;
    }
    poly.assign(t, t + 3);
    const float L = c.x, R = c.xMax(), B = c.y, T = c.yMax();
    ClipEdge(poly, tmp, [L](const UIVertex& v) { return v.position.x >= L; },
             [L](const UIVertex& a, const UIVertex& b) { return (L - a.position.x) / (b.position.x - a.position.x); });
    ClipEdge(poly, tmp, [R](const UIVertex& v) { return v.position.x <= R; },
             [R](const UIVertex& a, const UIVertex& b) { return (R - a.position.x) / (b.position.x - a.position.x); });
    ClipEdge(poly, tmp, [B](const UIVertex& v) { return v.position.y >= B; },
             [B](const UIVertex& a, const UIVertex& b) { return (B - a.position.y) / (b.position.y - a.position.y); });
    ClipEdge(poly, tmp, [T](const UIVertex& v) { return v.position.y <= T; },
             [T](const UIVertex& a, const UIVertex& b) { return (T - a.position.y) / (b.position.y - a.position.y); });
    // The clipped polygon is still convex, so a fan from its first corner covers it. Each cut can
    // add one corner, giving at most 7 corners and 5 triangles; fewer than 3 corners emit nothing.
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      out.push_back(poly[0]);
      out.push_back(poly[k]);
      out.push_back(poly[k + 1]);
    }
  }
}

void UIBatcher::Begin() {
  if (!reserved_) {
    // Room for a full screen of UI from the start: a panel or an effect shown for the first
    // time in the middle of play then draws without growing these.
    reserved_ = true;
    verts_.reserve(16384);
    items_.reserve(512);
    order_.reserve(512);
    seen_.reserve(512);
    textures_.reserve(32);
    calls_.reserve(64);
    for (auto& c : cells_) c.reserve(32);
  }
  // Clearing keeps the capacity, so later frames reuse the storage.
  verts_.clear();
  items_.clear();
  textures_.clear();
  for (auto& c : cells_) c.clear();
  seen_.clear();
}

void UIBatcher::Add(const Texture* texture, const std::vector<UIVertex>& sv, const Rect* clip) {
  const auto first = static_cast<uint32_t>(verts_.size());
  if (clip) {
    ClipTriangles(sv.data(), sv.size(), *clip, verts_);
  } else {
    // Drops a trailing partial triangle, which would shift the vertices of whatever is merged
    // after it: 8 vertices become 6.
    verts_.insert(verts_.end(), sv.begin(), sv.begin() + static_cast<std::ptrdiff_t>(sv.size() / 3 * 3));
  }
  const auto count = static_cast<uint32_t>(verts_.size()) - first;
  // An item clipped away entirely takes no depth, grid cell or texture rank.
  if (count == 0) return;
  float x0 = verts_[first].position.x, x1 = x0, y0 = verts_[first].position.y, y1 = y0;
  for (uint32_t i = first + 1; i < first + count; ++i) {
    const Vector2& p = verts_[i].position;
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const Rect bounds{x0, y0, x1 - x0, y1 - y0};
  // The rank is the order of first use in this batch, so sorting does not depend on pointer
  // addresses.
  int rank = static_cast<int>(std::find(textures_.begin(), textures_.end(), texture) - textures_.begin());
  if (rank == static_cast<int>(textures_.size())) textures_.push_back(texture);
  // Grid cells the bounds cover (clamped, so that off-screen items still meet their neighbours).
  auto cell = [](float v) { return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, kGrid - 1); };
  // With 64-pixel cells, x = 130 falls in column 2 and x = 1500 is clamped from 23 to 15. Clamping
  // preserves order, so two overlapping bounds still share a cell.
  const int cx0 = cell(bounds.x), cx1 = cell(bounds.xMax()), cy0 = cell(bounds.y), cy1 = cell(bounds.yMax());
  const auto self = static_cast<uint32_t>(items_.size());
  // A new stamp invalidates the marks of earlier Adds without rewriting seen_; an item listed in
  // several cells is then tested once.
  ++stamp_;
  seen_.resize(items_.size() + 1, 0);
  int depth = 0;
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto& list = cells_[cy * kGrid + cx];
      for (uint32_t j : list) {
        if (seen_[j] == stamp_) continue;
        seen_[j] = stamp_;
        const Item& o = items_[j];
        // A panel at depth 0, a label over it with another texture at 1, then an icon over the
        // label with the panel's texture gets 2. An equal depth for a shared texture is sound
        // because Flush breaks ties by index.
        if (Overlap(o.bounds, bounds)) depth = std::max(depth, o.depth + (o.texture == texture ? 0 : 1));
      }
      // Added after the scan, because items_ has no entry for this index until the end of Add.
      list.push_back(self);
    }
  }
  items_.push_back({texture, bounds, first, count, depth, rank});
}

int UIBatcher::Flush() {
  calls_.clear();
  order_.resize(items_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Ties keep the drawing order by the index: the order of a stable sort, without the buffer
  // std::stable_sort asks the heap for on every frame.
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    const Item& x = items_[a];
    const Item& y = items_[b];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.textureRank != y.textureRank) return x.textureRank < y.textureRank;
    return a < b;
  });
  size_t i = 0;
  while (i < order_.size()) {
    const Texture* tex = items_[order_[i]].texture;
    scratch_.clear();
    // The run looks at texture alone, so it can continue into the next depth: A and B at depth 0
    // followed by B at depth 1 make two calls, not three.
    while (i < order_.size() && items_[order_[i]].texture == tex) {
      const Item& it = items_[order_[i]];
      scratch_.insert(scratch_.end(), verts_.begin() + it.first, verts_.begin() + it.first + it.count);
      ++i;
    }
    Canvas2D::DrawVertices(tex, scratch_);
    calls_.push_back({tex, static_cast<uint32_t>(scratch_.size())});
  }
  return static_cast<int>(calls_.size());
}

}  // namespace fr
