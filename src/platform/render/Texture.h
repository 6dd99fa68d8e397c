#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ClassRegistryFwd.h"

namespace fr {

// An RGBA8 image kept on the CPU; the GL renderer uploads it on first use and again after
// MarkDirty. Rows run bottom to top, as OpenGL reads them.
class Texture {
 public:
  Texture(int width, int height);
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Resource path under the resources folder; shared and cached. Null (and a log line) when the
  // file is missing or unreadable.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // The same, but a texture not in the cache yet keeps only its size until it is drawn (or its
  // pixels asked for), with a GL context too: for pages a scene may never draw.
  static std::shared_ptr<Texture> LoadLater(const std::string& path);
  static std::shared_ptr<Texture> LoadFile(const std::string& filePath);
  // Decodes the ones of these resource paths not in the cache yet, side by side on worker
  // threads, into the cache: while the caller holds the result, Load returns them at once. For
  // a set of big images needed together, like the pages of a sprite atlas; unreadable ones are
  // logged and left out of the result.
  static std::vector<std::shared_ptr<Texture>> Preload(const std::vector<std::string>& paths);
  // Starts decoding these resource paths on worker threads and returns at once; the next Load
  // or Preload of one of them takes the result (waiting for it if need be). For work that can
  // overlap the decoding, like opening the GL context at start-up.
  static void Prefetch(const std::vector<std::string>& paths);
  // Forgets prefetched decodes nothing took (waiting for those still running), for a start-up
  // that found it needs other pictures.
  static void DropPrefetched(const std::vector<std::string>& paths);
  static std::shared_ptr<Texture> White();
  static void ClearCache();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // A texture loaded without a GL context keeps only its size until its pixels are asked for
  // (nothing draws them; a test or a tool may still read them, and gets them decoded then).
  // Writable pixels: the texture is no longer its file's image, so they stay on the CPU.
  std::vector<uint8_t>& pixels() {
    EnsurePixels();
    sourceFile_.clear();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    EnsurePixels();
    return pixels_;
  }
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // New size and content; the GPU copy follows on next use.
  void Replace(int width, int height, std::vector<uint8_t> rgba);
  void MarkDirty() { ++revision_; }
  // Called by the renderer once the GPU holds the pixels: a texture that is still its file's
  // image drops its CPU copy (for an atlas page, 16 MB) and reads the file again if anyone asks
  // for the pixels later (a lost GL context, a test). An edited texture keeps its pixels.
  void ReleasePixels();
  // Lets go of the GPU copy (deleted by the renderer at its next frame) and of the pixels of a
  // texture that is still its file's image: for an atlas page the scene does not draw. Drawing
  // it again reads the file anew (see NoteDrawn). An edited texture keeps both: false.
  bool Release();
  bool released() const { return released_; }
  // Decodes, side by side on worker threads, the pixels of these textures that have none on
  // the CPU or GPU (released or loaded for later), so that their next draw only uploads; also
  // takes back their release. Headless (no GL context) it only takes back the release.
  static void DecodeForUse(const std::vector<Texture*>& textures);
  // Where a graphic is drawn: a released texture drawn again is read back from its file in the
  // middle of the scene (a hitch), so it is logged as an error and counted.
  void NoteDrawn() {
    if (released_) NoteDrawnAfterRelease();
  }
  static int drawnAfterRelease();
  bool holdsPixels() const { return !pixels_.empty(); }
  uint64_t revision() const { return revision_; }

  bool linearFilter = true;
  bool repeat = false;
  bool mipmaps = false;

  // Owned by the GL renderer.
  unsigned gpuHandle = 0;
  uint64_t gpuRevision = 0;
  unsigned gpuGeneration = 0;

 private:
  // A prefetched decode of the resource path, taken out of the prefetch list (waits for it);
  // null, with `found` false, when none was started.
  static std::shared_ptr<Texture> TakePrefetched(const std::string& path, bool& found);
  // A texture already loaded for the resource path, or its prefetched decode (`out` null when
  // that decode failed); false when neither exists.
  static bool Known(const std::string& path, std::shared_ptr<Texture>& out);
  // Names the texture after the path and keeps it in the cache.
  static std::shared_ptr<Texture> Remember(const std::string& path, std::shared_ptr<Texture> t);
  // The file's pixels, or null with `error` (no log: safe on any thread).
  static std::shared_ptr<Texture> Decode(const std::string& filePath, std::string& error);
  // Without a GL context: a texture of the PNG's size whose pixels are read on first use; null
  // when the file is no PNG (it is then decoded at once).
  static std::shared_ptr<Texture> Deferred(const std::string& filePath);
  void EnsurePixels() const {
    if (!deferredFile_.empty()) DecodeDeferred();
  }
  void DecodeDeferred() const;
  void NoteDrawnAfterRelease();

  int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  mutable std::string deferredFile_;
  // The file these pixels were decoded from, while they are unedited; empty otherwise.
  std::string sourceFile_;
  std::string name_;
  uint64_t revision_ = 1;
  bool released_ = false;
};

// Scene files name textures by resource path.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static bool Read(std::shared_ptr<Texture>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<Texture>& t, RefContext*);
};

}  // namespace fr
