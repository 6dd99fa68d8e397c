#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIBatcher.h"

namespace fr {

namespace {
struct State {
  std::vector<Canvas*> canvases;  // registered (enabled) canvases
  std::vector<Canvas*> roots;     // the frame's root canvases in drawing order (kept: no heap per frame)
  UIFrameStats stats;
  UIBatcher batcher;
  std::vector<UIVertex> screen;
  bool hooked = false;
  // The canvases' item lists point at graphics; they are only trusted until the end of the
  // frame that built them (objects are destroyed there).
  bool fresh = false;
};
State& S() {
  static State* s = new State();
  return *s;
}

}  // namespace

void UISystem::EnsureHooked() {
  auto& s = S();
  if (s.hooked) return;
  s.hooked = true;
  // Events first in the after-update phase, so that the tweens a tap starts move this frame.
  World::Get().AddHook(World::Phase::AfterUpdate, [] { EventSystem::Process(); }, -100);
  World::Get().AddHook(World::Phase::EndOfFrame, [] { S().fresh = false; });
  World::Get().AddResetHook([] {
    S().canvases.clear();
    S().fresh = false;
    EventSystem::Reset();
  });
  Renderer::AddOverlay([] { UISystem::Draw(); }, 0);
}

void UISystem::Register(Canvas* c) {
  EnsureHooked();
  auto& v = S().canvases;
  if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}

void UISystem::Unregister(Canvas* c) {
  auto& v = S().canvases;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

namespace {
const std::vector<Canvas*>& CollectRoots() {
  auto& out = S().roots;
  out.clear();
  for (Canvas* c : S().canvases) {
    if (c->alive() && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  // Insertion sort: stable, and (unlike std::stable_sort) it asks for no buffer; there are few.
  for (size_t i = 1; i < out.size(); ++i) {
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
  }
  return out;
}
}  // namespace

std::vector<Canvas*> UISystem::RootCanvases() { return CollectRoots(); }

void UISystem::UpdateLayout() {
  for (Canvas* c : CollectRoots()) c->Rebuild(Screen::width(), Screen::height());
  S().fresh = true;
}

void UISystem::Draw() {
  auto& s = S();
  s.stats = {};
  s.fresh = true;
  // Layout works in screen pixels; the 2D canvas may have been given units of its own.
  const Vector2 units = Canvas2D::canvasSize();
  const float kx = Screen::width() > 0 ? units.x / Screen::width() : 1;
  const float ky = Screen::height() > 0 ? units.y / Screen::height() : 1;
  for (Canvas* c : CollectRoots()) {
    c->Rebuild(Screen::width(), Screen::height());
    ++s.stats.canvases;
    s.batcher.Begin();
    for (const CanvasItem& it : c->items()) {
      if (!it.draw || !it.graphic->alive()) continue;
      const auto& mesh = it.graphic->GetMesh(c->scaleFactor());
      if (mesh.empty()) continue;
      Color k = it.graphic->tint();
      k.a *= it.alpha;
      if (k.a <= 0) continue;
      s.screen.resize(mesh.size());
      Affine2D m = it.toScreen;
      if (it.graphic->snapsToPixels() && m.b == 0 && m.c == 0) {
        // Unrotated: shift by the distance of a glyph corner to a whole pixel. The last vertex
        // is the graphic's own (mesh effects put their copies first).
        const Vector2 p0 = m.Apply(mesh.back().position);
        m.tx += std::round(p0.x) - p0.x;
        m.ty += std::round(p0.y) - p0.y;
      }
      m = Affine2D::Scale(kx, ky) * m;
      for (size_t i = 0; i < mesh.size(); ++i) {
        const UIVertex& v = mesh[i];
        UIVertex& o = s.screen[i];
        o.position = m.Apply(v.position);
        o.uv = v.uv;
        o.color = {v.color.r * k.r, v.color.g * k.g, v.color.b * k.b, v.color.a * k.a};
      }
      const Rect clip{it.clip.x * kx, it.clip.y * ky, it.clip.width * kx, it.clip.height * ky};
      Texture* tex = it.graphic->mainTexture();
      if (tex) tex->NoteDrawn();
      s.batcher.Add(tex, s.screen, it.clipped ? &clip : nullptr);
      ++s.stats.graphics;
    }
    s.stats.drawCalls += s.batcher.Flush();
    for (const auto& call : s.batcher.calls()) s.stats.vertices += static_cast<int>(call.vertexCount);
  }
}

std::vector<UIRaycastHit> UISystem::RaycastAll(Vector2 p) {
  if (!S().fresh) UpdateLayout();
  std::vector<UIRaycastHit> hits;
  auto canvases = RootCanvases();
  for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
    const auto& items = (*ci)->items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->raycast || !it->graphic->alive() || !it->graphic->isActiveAndEnabled()) continue;
      if (it->clipped && !(it->clip.width > 0 && it->clip.height > 0 && it->clip.Contains(p))) continue;
      if (!it->graphic->Raycast(p)) continue;
      hits.push_back({it->graphic, *ci});
    }
  }
  return hits;
}

UIRaycastHit UISystem::Raycast(Vector2 p) {
  auto hits = RaycastAll(p);
  return hits.empty() ? UIRaycastHit{} : hits.front();
}

const UIFrameStats& UISystem::stats() { return S().stats; }

}  // namespace fr
