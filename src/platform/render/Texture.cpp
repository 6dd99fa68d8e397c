#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/render/GpuGarbage.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

namespace {
std::unordered_map<std::string, std::weak_ptr<Texture>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> c;
  return c;
}
}  // namespace

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 255) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  pixels_.resize(static_cast<size_t>(width) * height * 4, 255);
}

Texture::~Texture() {
  if (gpuHandle && gpuGeneration == GpuGarbage::generation()) GpuGarbage::textures().push_back(gpuHandle);
}

void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

void Texture::Replace(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  pixels_.resize(static_cast<size_t>(width) * height * 4, 0);
  MarkDirty();
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& filePath) {
  SDL_Surface* raw = IMG_Load(filePath.c_str());
  if (!raw) {
    Log::Error("cannot load texture " + filePath + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    Log::Error("cannot convert texture " + filePath);
    return nullptr;
  }
  std::vector<uint8_t> px(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Flip: images are stored top row first, textures bottom row first.
  for (int y = 0; y < s->h; ++y) {
    const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->h - 1 - y) * s->pitch;
    std::memcpy(&px[static_cast<size_t>(y) * s->w * 4], src, static_cast<size_t>(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  auto tex = std::make_shared<Texture>(s->w, s->h, std::move(px));
  SDL_FreeSurface(s);
  tex->SetName(filePath);
  return tex;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  auto& c = Cache();
  if (auto it = c.find(path); it != c.end()) {
    if (auto t = it->second.lock()) return t;
  }
  auto t = LoadFile(RenderResources::Resolve(path));
  if (!t) return nullptr;
  t->SetName(path);
  c[path] = t;
  return t;
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(2, 2);
    t->SetName("white");
    return t;
  }();
  return white;
}

void Texture::ClearCache() { Cache().clear(); }

json FieldCodec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& t, RefContext*) {
  return t ? json(t->name()) : json();
}

bool FieldCodec<std::shared_ptr<Texture>>::Read(std::shared_ptr<Texture>& out, const json& j, RefContext*,
                                                GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) return false;
  out = Texture::Load(j.get<std::string>());
  return true;
}

}  // namespace fr
