#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Canvas2D.h"

namespace fr {

class Texture;

// Turns one canvas's graphics (in drawing order) into as few draw calls as the picture
// allows. Each graphic gets a depth: one more than the deepest earlier graphic it overlaps that
// uses another texture (the same depth as one that shares its texture). Drawing by depth, and
// within a depth by texture, keeps every overlap in order while graphics that do not touch (the
// cells of a list) share a draw call per texture. Masks clip on the CPU, so they break nothing.
class UIBatcher {
 public:
  void Begin();
  // Adds a triangle list in screen pixels; triangles outside `clip` (when clipped) are dropped
  // and those across its edge are cut.
  void Add(const Texture* texture, const std::vector<UIVertex>& screenVerts, const Rect* clip);
  // Emits the draw calls to the 2D canvas; returns how many.
  int Flush();

  // The order of the last Flush, for tests: per draw call, its texture and vertex count.
  struct Call {
    const Texture* texture;
    uint32_t vertexCount;
  };
  const std::vector<Call>& calls() const { return calls_; }

  static void ClipTriangles(const UIVertex* tri, size_t count, const Rect& clip, std::vector<UIVertex>& out);

 private:
  struct Item {
    const Texture* texture;
    Rect bounds;
    uint32_t first, count;
    int depth;
    int textureRank;
  };
  std::vector<UIVertex> verts_;
  std::vector<UIVertex> scratch_;
  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  std::vector<const Texture*> textures_;
  std::vector<Call> calls_;
  // Which items touch each cell of a coarse screen grid: only those can overlap a new one.
  static constexpr int kGrid = 16;
  static constexpr float kCell = 64;
  std::vector<uint32_t> cells_[kGrid * kGrid];
  uint32_t stamp_ = 0;
  std::vector<uint32_t> seen_;
  bool reserved_ = false;
};

}  // namespace fr
