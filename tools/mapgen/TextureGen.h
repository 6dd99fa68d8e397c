#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fr::mapgen {

// An RGBA picture in memory, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255) {}
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
};

// PNG bytes of a picture (through the image library); empty on failure.
std::vector<uint8_t> EncodePng(const Picture& picture);

// The window texture of the building walls: 2 x 2 windows a tile, wall white so that the vertex
// colour tints it, one window lit.
std::vector<uint8_t> FacadeTexture();

}  // namespace fr::mapgen
