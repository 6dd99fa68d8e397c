/*
 * Paints the wall tile pixel by pixel in a Picture and encodes pictures as PNG bytes without a
 * file. EncodePng copies the pixels into an SDL surface and gives SDL_image a custom stream whose
 * Write appends to the result vector, which the stream reaches through its data1 pointer.
 */
#include "TextureGen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace fr::mapgen {

namespace {
// An SDL stream that appends to a byte vector.
Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); }
Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
// The result counts items, not bytes: size 4 and n 10 append 40 bytes and return 10.
size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size * n);
  return n;
}
int Close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
}  // namespace

std::vector<uint8_t> EncodePng(const Picture& pic) {
  std::vector<uint8_t> out;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic.width, pic.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return out;
  // Rows are copied one at a time because the surface's pitch may be larger than the packed width
  // * 4 of the picture.
  for (int y = 0; y < pic.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                &pic.rgba[static_cast<size_t>(y) * static_cast<size_t>(pic.width) * 4], static_cast<size_t>(pic.width) * 4);
  }
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    return out;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = Size;
  rw->seek = Seek;
  rw->read = Read;
  rw->write = Write;
  rw->close = Close;
  rw->hidden.unknown.data1 = &out;
  // The last argument makes the library close the stream, which runs Close and frees rw. A failed
  // save clears partial output, so callers see an empty vector.
  if (IMG_SavePNG_RW(s, rw, 1) != 0) out.clear();
  SDL_FreeSurface(s);
  return out;
}

std::vector<uint8_t> FacadeTexture() {
  constexpr int kSize = 128, kCell = 64;
  Picture p(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int cx = x % kCell, cy = y % kCell;
      // Numbered row by row: x 70, y 20 gives 1, the top right window.
      const int window = (y / kCell) * 2 + (x / kCell);
      // Wall: near white with a faint brick texture, so the tint carries the colour.
      uint8_t v = static_cast<uint8_t>(236 + ((x * 7 + y * 13) % 5) * 3 - ((cy % 16 == 0) ? 14 : 0));
      p.Set(x, y, v, v, v);
      const bool inWindow = cx >= 12 && cx < 52 && cy >= 10 && cy < 50;
      const bool frame = cx >= 10 && cx < 54 && cy >= 8 && cy < 52 && !inWindow;
      if (frame) p.Set(x, y, 120, 120, 124);
      if (inWindow) {
        const float up = 1.0f - static_cast<float>(cy - 10) / 40.0f;  // lighter toward the top
        if (window == 1) {  // a lit window
          p.Set(x, y, 255, static_cast<uint8_t>(214 + 30 * up), static_cast<uint8_t>(120 + 40 * up));
        } else {
          const uint8_t r = static_cast<uint8_t>(70 + 60 * up), g = static_cast<uint8_t>(104 + 70 * up),
                        b = static_cast<uint8_t>(140 + 80 * up);
          p.Set(x, y, r, g, b);
        }
        if (cx == 31 || cx == 32 || cy == 29) p.Set(x, y, 120, 120, 124);  // mullions
      }
      // Three rows directly below the frame, which ends at row 51, and 2 pixels wider on each
      // side.
      if (cy >= 52 && cy < 55 && cx >= 8 && cx < 56) p.Set(x, y, 200, 200, 200);  // sill
    }
  }
  return EncodePng(p);
}

}  // namespace fr::mapgen
