/*
 * Loads, caches and edits CPU images, and drops pixels that can be read from their file again.
 * Load and LoadLater look in the cache, then among the prefetched decodes, and only then go to the
 * file. Decode is the one part run on worker threads; the cache, the prefetch list and the log are
 * left to the calling thread, as the first two have no lock. Two file names steer the pixels:
 * sourceFile_ says they can be read again, deferredFile_ that they still have to be.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <unordered_map>

#include "platform/BackgroundWork.h"
#include "platform/Log.h"
#include "platform/render/GpuGarbage.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

namespace {
// Weak pointers: the cache does not keep a texture alive, so a path whose last owner is gone is
// loaded anew.
std::unordered_map<std::string, std::weak_ptr<Texture>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> c;
  return c;
}

struct Prefetched {
  std::future<std::shared_ptr<Texture>> decoded;
  // On the heap because the worker writes through this pointer while the entry itself may be
  // moved.
  std::shared_ptr<std::string> error;
};
std::unordered_map<std::string, Prefetched>& PrefetchList() {
  static std::unordered_map<std::string, Prefetched> p;
  return p;
}
}  // namespace

// Filled with 255, so a new texture is opaque white; White() relies on it.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 255) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  // A buffer that is too short is padded with 255 and one that is too long is cut, so the pixels
  // match the size.
  pixels_.resize(static_cast<size_t>(width) * height * 4, 255);
}

Texture::~Texture() {
  // The handle is queued for deletion, not deleted here. One from an earlier GL context is not
  // queued, since its number could name another texture in the present one.
  if (gpuHandle && gpuGeneration == GpuGarbage::generation()) GpuGarbage::textures().push_back(gpuHandle);
}

void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // A deferred image is read in first, so the edit lands on the real pixels. Clearing sourceFile_
  // then stops ReleasePixels and Release from dropping the edit. The revision is unchanged: call
  // MarkDirty after the last edit to have it uploaded.
  EnsurePixels();
  sourceFile_.clear();
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

void Texture::Replace(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width;
  height_ = height;
  // A pending file read must be forgotten, or the next access to the pixels would overwrite the
  // new content.
  deferredFile_.clear();
  sourceFile_.clear();
  pixels_ = std::move(rgba);
  pixels_.resize(static_cast<size_t>(width) * height * 4, 0);
  MarkDirty();
}

void Texture::ReleasePixels() {
  if (sourceFile_.empty() || !deferredFile_.empty()) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  deferredFile_ = sourceFile_;
}

bool Texture::Release() {
  if (sourceFile_.empty()) return false;
  if (gpuHandle && gpuGeneration == GpuGarbage::generation()) GpuGarbage::textures().push_back(gpuHandle);
  // Zeroed so that the destructor does not queue the same handle a second time.
  gpuHandle = 0;
  gpuRevision = 0;
  std::vector<uint8_t>().swap(pixels_);
  deferredFile_ = sourceFile_;
  released_ = true;
  return true;
}

namespace {
int g_drawnAfterRelease = 0;
}

int Texture::drawnAfterRelease() { return g_drawnAfterRelease; }

void Texture::NoteDrawnAfterRelease() {
  // Cleared first, so each release is counted and logged at most once.
  released_ = false;
  ++g_drawnAfterRelease;
  Log::Error("texture " + name_ + " drawn after its scene let it go: read again from its file during play");
}

void Texture::DecodeForUse(const std::vector<Texture*>& textures) {
  struct Job {
    Texture* tex;
    std::future<std::shared_ptr<Texture>> decoded;
    std::string error;
  };
  std::vector<Job> jobs;
  // Required, not just faster: the workers hold pointers to each job's error, and a reallocation
  // would leave them dangling.
  jobs.reserve(textures.size());
  for (Texture* t : textures) {
    if (!t) continue;
    t->released_ = false;
    // Headless nothing draws them; on the GPU already, nothing to do.
    if (!Renderer::hasGpu() || t->deferredFile_.empty() || (t->gpuHandle && t->gpuGeneration == GpuGarbage::generation())) {
      continue;
    }
    Job& j = jobs.emplace_back();
    j.tex = t;
    // The worker gets its own copy of the file name and never touches the texture; the pixels are
    // handed over below, on this thread.
    j.decoded = std::async(BackgroundWork::Launch(), [file = t->deferredFile_, err = &j.error] { return Decode(file, *err); });
  }
  for (Job& j : jobs) {
    auto d = j.decoded.get();
    if (d && d->width_ == j.tex->width_ && d->height_ == j.tex->height_) {
      j.tex->pixels_ = std::move(d->pixels_);
      j.tex->deferredFile_.clear();
    } else {
      // Left for later: the draw reads the file and says what is wrong with it.
      if (!d) Log::Error(j.error);
    }
  }
}

std::shared_ptr<Texture> Texture::Decode(const std::string& filePath, std::string& error) {
  // A missing file is told without asking SDL, whose error text would stay in a per-thread
  // buffer of a worker thread.
  if (std::FILE* f = std::fopen(filePath.c_str(), "rb")) {
    std::fclose(f);
  } else {
    error = "cannot load texture " + filePath + ": no such file";
    return nullptr;
  }
  SDL_Surface* raw = IMG_Load(filePath.c_str());
  if (!raw) {
    error = "cannot load texture " + filePath + ": " + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    error = "cannot convert texture " + filePath;
    return nullptr;
  }
  std::vector<uint8_t> px(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Flip: images are stored top row first, textures bottom row first.
  for (int y = 0; y < s->h; ++y) {
    // Rows are copied one by one because the pitch may exceed width * 4. With 4 rows, y = 0 reads
    // source row 3.
    const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->h - 1 - y) * s->pitch;
    std::memcpy(&px[static_cast<size_t>(y) * s->w * 4], src, static_cast<size_t>(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  auto tex = std::make_shared<Texture>(s->w, s->h, std::move(px));
  SDL_FreeSurface(s);
  tex->SetName(filePath);
  tex->sourceFile_ = filePath;
  return tex;
}

std::shared_ptr<Texture> Texture::Deferred(const std::string& filePath) {
  // Signature, then the IHDR chunk: width and height, big-endian, at bytes 16..23.
  std::FILE* f = std::fopen(filePath.c_str(), "rb");
  if (!f) return nullptr;
  unsigned char h[24];
  const size_t got = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (got != sizeof h || std::memcmp(h, kSig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return nullptr;
  // Bytes 00 00 04 00 give 1024.
  auto be = [&](int i) { return (uint32_t(h[i]) << 24) | (uint32_t(h[i + 1]) << 16) | (uint32_t(h[i + 2]) << 8) | h[i + 3]; };
  const uint32_t w = be(16), ht = be(20);
  // Null is no final failure: LoadFile and LoadLater both go on to a full decode.
  if (w == 0 || ht == 0 || w > 16384 || ht > 16384) return nullptr;
  // Made 0 x 0 so that no pixel buffer is allocated; the real size is set afterwards.
  auto tex = std::make_shared<Texture>(0, 0);
  tex->width_ = static_cast<int>(w);
  tex->height_ = static_cast<int>(ht);
  tex->deferredFile_ = filePath;
  tex->sourceFile_ = filePath;
  tex->SetName(filePath);
  return tex;
}

void Texture::DecodeDeferred() const {
  // The name is taken out before decoding, so a file that fails is not read again at each access.
  const std::string file = std::move(deferredFile_);
  deferredFile_.clear();
  std::string error;
  auto decoded = Decode(file, error);
  if (decoded && decoded->width_ == width_ && decoded->height_ == height_) {
    pixels_ = std::move(decoded->pixels_);
    return;
  }
  Log::Error(decoded ? "texture " + file + " changed size since it was opened" : error);
  // White pixels of the expected size keep indexing by width and height valid after a failure.
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& filePath) {
  if (!Renderer::hasGpu()) {
    if (auto t = Deferred(filePath)) return t;
  }
  std::string error;
  auto tex = Decode(filePath, error);
  if (!tex) Log::Error(error);
  return tex;
}

// True with a null `out` means the prefetched decode failed; callers then return null instead of
// trying the file again.
bool Texture::Known(const std::string& path, std::shared_ptr<Texture>& out) {
  auto& c = Cache();
  if (auto it = c.find(path); it != c.end()) {
    if ((out = it->second.lock())) return true;
  }
  bool prefetched = false;
  out = TakePrefetched(path, prefetched);
  return prefetched;
}

std::shared_ptr<Texture> Texture::Remember(const std::string& path, std::shared_ptr<Texture> t) {
  t->SetName(path);
  // The key is the resource path as given, not the resolved file name, so lookups must use the
  // same spelling.
  Cache()[path] = t;
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  std::shared_ptr<Texture> t;
  if (Known(path, t)) return t;
  t = LoadFile(RenderResources::Resolve(path));
  return t ? Remember(path, std::move(t)) : nullptr;
}

std::shared_ptr<Texture> Texture::LoadLater(const std::string& path) {
  if (path.empty()) return nullptr;
  std::shared_ptr<Texture> t;
  if (Known(path, t)) return t;
  t = Deferred(RenderResources::Resolve(path));
  if (!t) return Load(path);  // no PNG: decoded now, as Load does
  return Remember(path, std::move(t));
}

void Texture::Prefetch(const std::vector<std::string>& paths) {
  auto& list = PrefetchList();
  for (const std::string& path : paths) {
    // A path already listed is not started twice. Its entry stays until TakePrefetched or
    // DropPrefetched removes it.
    if (path.empty() || list.count(path)) continue;
    Prefetched& p = list[path];
    p.error = std::make_shared<std::string>();
    p.decoded = std::async(BackgroundWork::Launch(), [file = RenderResources::Resolve(path), err = p.error] {
      return Decode(file, *err);
    });
  }
}

void Texture::DropPrefetched(const std::vector<std::string>& paths) {
  auto& list = PrefetchList();
  for (const std::string& path : paths) {
    auto it = list.find(path);
    if (it == list.end()) continue;
    if (it->second.decoded.valid()) it->second.decoded.wait();
    list.erase(it);
  }
}

std::shared_ptr<Texture> Texture::TakePrefetched(const std::string& path, bool& found) {
  auto& list = PrefetchList();
  auto it = list.find(path);
  found = it != list.end();
  if (!found) return nullptr;
  Prefetched p = std::move(it->second);
  // Erased before the result is known, so a failed decode is not left behind and a later Load
  // tries the file afresh.
  list.erase(it);
  auto t = p.decoded.get();
  if (!t) {
    Log::Error(*p.error);
    return nullptr;
  }
  t->SetName(path);
  Cache()[path] = t;
  return t;
}

std::vector<std::shared_ptr<Texture>> Texture::Preload(const std::vector<std::string>& paths) {
  auto& c = Cache();
  std::vector<std::shared_ptr<Texture>> out;
  struct Job {
    std::string path;
    std::future<std::shared_ptr<Texture>> decoded;
    std::string error;
  };
  std::vector<Job> jobs;
  // As in DecodeForUse, the workers point into these jobs, so the vector must not grow past this.
  jobs.reserve(paths.size());
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (auto it = c.find(path); it != c.end()) {
      if (auto t = it->second.lock()) {
        // Textures at hand are added first and those decoded here last, so the result need not
        // follow the order of `paths`, and failures leave no gap.
        out.push_back(std::move(t));
        continue;
      }
    }
    bool prefetched = false;
    if (auto t = TakePrefetched(path, prefetched)) out.push_back(std::move(t));
    // A prefetched decode that failed has been logged already and is not repeated here.
    if (prefetched) continue;
    if (!Renderer::hasGpu()) {
      // Nothing will draw them: only their sizes now (the pixels if anyone asks).
      if (auto t = LoadFile(RenderResources::Resolve(path))) {
        t->SetName(path);
        c[path] = t;
        out.push_back(std::move(t));
        continue;
      }
    }
    Job& j = jobs.emplace_back();
    j.path = path;
    // The decode works on its own surface and buffer; the log and the cache are touched on
    // this thread only.
    j.decoded = std::async(BackgroundWork::Launch(), [file = RenderResources::Resolve(path), err = &j.error] {
      return Decode(file, *err);
    });
  }
  for (Job& j : jobs) {
    auto t = j.decoded.get();
    if (!t) {
      Log::Error(j.error);
      continue;
    }
    t->SetName(j.path);
    c[j.path] = t;
    out.push_back(std::move(t));
  }
  return out;
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(2, 2);
    t->SetName("white");
    return t;
  }();
  return white;
}

// Textures in use live on, but the next Load of their path makes a second object.
void Texture::ClearCache() { Cache().clear(); }

json FieldCodec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& t, RefContext*) {
  // Load names a texture after its resource path, which is what lets Read find it again.
  return t ? json(t->name()) : json();
}

bool FieldCodec<std::shared_ptr<Texture>>::Read(std::shared_ptr<Texture>& out, const json& j, RefContext*,
                                                GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) return false;
  // A failed load still counts as read: `out` becomes null and the result is true. Only a value of
  // the wrong type gives false.
  out = Texture::Load(j.get<std::string>());
  return true;
}

}  // namespace fr
