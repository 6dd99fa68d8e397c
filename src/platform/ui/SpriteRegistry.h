#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"

namespace fr {

// Every sprite of the shipped atlases, by name. The atlas folder ("Atlas/" under the resource
// roots) holds index.json = {"pages": ["ui_0.json", ...]} and, per page, <page>.json =
// {"texture": "<page>.png", "sprites": {"Icons/coin": {"rect": [x, y, w, h], "border": [l, b, r, t],
// "pivot": [0.5, 0.5]}}, "group": "stage"}, rects in pixels from the top-left of the PNG (at the
// page's optional "scale", texels per rect pixel: the half-scale pages keep full-scale rects). Pages
// load on the first lookup. A name no page has gets the placeholder (a magenta checker), and is
// logged once.
//
// A page's optional "group" says which scenes draw it. KeepGroups names the groups the scene
// coming up draws: pages of other groups let go of their texture memory (GPU and CPU), and
// pages of these groups are decoded (if they were let go) before the scene's first frame.
class SpriteRegistry {
 public:
  // Loads the index of the given atlas folder (resource path) in place of the default one.
  static void SetAtlasFolder(const std::string& folder);
  // The screen's pixels per reference pixel (the canvas's scale: 0.5 for a 540 x 960 screen).
  // At kHalfSetScale or less the atlas's half-scale set (index@half.json, pages of "scale" 0.5
  // with the same sprites, rects and borders) is drawn in place of the full one, when the folder
  // has all of it: a screen that small minifies the full pages, which alias without mipmaps,
  // and their texture memory is four times the half pages'. Call it before the first lookup (or
  // PrefetchAtlas); a change of set after that forgets the pages loaded so far.
  static void SetScreenScale(float canvasScale);
  static constexpr float kHalfSetScale = 0.6f;
  // The set the lookups use: 1 for the full pages, 0.5 for the half-scale ones.
  static float atlasScale();
  // Starts decoding the atlas's pages on worker threads (for a start-up that has other work to
  // do meanwhile, like opening the GL context); the first sprite lookup then takes them.
  static void PrefetchAtlas();
  // The groups whose pages the scenes from now on draw; empty (the start) for every page. Pages
  // without a group are always kept. Cheap when nothing changes.
  static void KeepGroups(const std::vector<std::string>& groups);
  // The group of the page a sprite sits on ("" for none or an unknown sprite).
  static std::string GroupOf(const std::string& sprite);
  // Adds one page from its JSON description; `textureDir` is the resource folder of its PNG.
  // Returns how many sprites it added; a bad page is logged and adds none.
  static int AddPage(const nlohmann::json& page, const std::string& textureDir, const std::string& pageName);
  // Adds a sprite made in code (tests, generated textures).
  static void Add(std::shared_ptr<Sprite> sprite);

  // The sprite, or the placeholder (never null) for an unknown name.
  static std::shared_ptr<Sprite> Get(const std::string& name);
  // The sprite, or null without a log line.
  static std::shared_ptr<Sprite> Find(const std::string& name);
  static bool Has(const std::string& name);
  static std::shared_ptr<Sprite> Placeholder();
  static std::vector<std::string> Names();
  // Names asked for that no page had (each once), for tests and the closing log.
  static const std::vector<std::string>& missing();
  // Forgets every page (the next lookup loads the index again).
  static void Clear();
};

}  // namespace fr
