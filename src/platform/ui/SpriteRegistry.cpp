#include "platform/ui/SpriteRegistry.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/Log.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"

namespace fr {

namespace {
struct Page {
  std::shared_ptr<Texture> texture;
  std::string group;
};
struct State {
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
  std::vector<Page> pages;
  std::vector<std::string> groups;  // kept; empty for all
  std::unordered_set<std::string> logged;
  std::vector<std::string> missing;
  std::string folder = "Atlas";
  bool half = false;     // asked for the half-scale set
  bool halfUsed = false; // loading it (the folder has all of it)
  bool indexTried = false;
  std::vector<std::string> prefetched;  // page pictures PrefetchAtlas started decoding
};
State& S() {
  static State* s = new State();  // sprites may be released after static destruction starts
  return *s;
}

std::shared_ptr<Texture> CheckerTexture() {
  constexpr int n = 16;
  auto t = std::make_shared<Texture>(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const bool on = ((x / 4) + (y / 4)) % 2 == 0;
      t->SetPixel(x, y, on ? 255 : 40, on ? 0 : 0, on ? 255 : 40, 255);
    }
  }
  t->linearFilter = false;
  t->repeat = true;
  t->SetName("missing sprite");
  return t;
}

bool Kept(const std::string& group) {
  const auto& g = S().groups;
  return group.empty() || g.empty() || std::find(g.begin(), g.end(), group) != g.end();
}

std::string GroupOfPage(const nlohmann::json& page) {
  return page.is_object() && page.contains("group") && page["group"].is_string() ? page["group"].get<std::string>() : "";
}

// The atlas's pages as listed by its index: page path and page JSON; beside, the texture paths
// of the pages the kept groups draw.
// Whether the folder has the whole half-scale set: its index, every page it lists and their
// pictures (a package may leave them out; the full set is drawn then).
bool HalfSetComplete(const std::string& folder) {
  const std::string indexPath = folder + "/index@half";
  if (!Resources::Locate(indexPath, ".json")) return false;
  auto index = RenderResources::ReadJson(indexPath + ".json");
  if (!index || !index->is_object() || !index->contains("pages") || !(*index)["pages"].is_array()) return false;
  for (const auto& p : (*index)["pages"]) {
    if (!p.is_string()) return false;
    auto page = RenderResources::ReadJson(folder + "/" + p.get<std::string>());
    if (!page || !page->is_object() || !page->contains("texture") || !(*page)["texture"].is_string()) return false;
    if (!Resources::Locate(folder + "/" + (*page)["texture"].get<std::string>(), "")) return false;
  }
  return true;
}

void ReadPages(std::vector<std::pair<std::string, nlohmann::json>>& pages, std::vector<std::string>& textures) {
  auto& s = S();
  s.halfUsed = s.half && HalfSetComplete(s.folder);
  if (s.half && !s.halfUsed) Log::Info("sprites: no complete half-scale atlas in " + s.folder + ": drawing the full pages");
  const std::string indexPath = s.folder + (s.halfUsed ? "/index@half" : "/index");
  if (!Resources::Locate(indexPath, ".json")) {
    Log::Warning("sprites: no atlas index " + indexPath + ".json in the resource folders");
    return;
  }
  auto index = RenderResources::ReadJson(indexPath + ".json");
  if (!index || !index->is_object() || !index->contains("pages") || !(*index)["pages"].is_array()) {
    Log::Error("sprites: " + indexPath + ".json has no \"pages\" list");
    return;
  }
  for (const auto& p : (*index)["pages"]) {
    if (!p.is_string()) continue;
    const std::string pagePath = s.folder + "/" + p.get<std::string>();
    auto page = RenderResources::ReadJson(pagePath);
    if (!page) continue;
    if (page->is_object() && page->contains("texture") && (*page)["texture"].is_string() && Kept(GroupOfPage(*page))) {
      textures.push_back(s.folder + "/" + (*page)["texture"].get<std::string>());
    }
    pages.emplace_back(pagePath, std::move(*page));
  }
}

void LoadIndex() {
  auto& s = S();
  if (s.indexTried) return;
  s.indexTried = true;
  std::vector<std::pair<std::string, nlohmann::json>> pages;
  std::vector<std::string> textures;
  ReadPages(pages, textures);
  // The pages are big pictures needed together: decoded side by side. Those of the groups not
  // kept are only opened (their size), and decoded if they are ever drawn.
  const auto decoded = Texture::Preload(textures);
  std::vector<std::shared_ptr<Texture>> later;
  for (const auto& [pagePath, page] : pages) {
    if (!Kept(GroupOfPage(page)) && page.is_object() && page.contains("texture") && page["texture"].is_string()) {
      if (auto t = Texture::LoadLater(s.folder + "/" + page["texture"].get<std::string>())) {
        t->Release();
        later.push_back(std::move(t));
      }
    }
  }
  for (const auto& [pagePath, page] : pages) SpriteRegistry::AddPage(page, s.folder, pagePath);
}

bool Floats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

void SpriteRegistry::PrefetchAtlas() {
  if (S().indexTried) return;
  std::vector<std::pair<std::string, nlohmann::json>> pages;
  std::vector<std::string> textures;
  ReadPages(pages, textures);
  Texture::Prefetch(textures);
  S().prefetched = textures;
}

void SpriteRegistry::SetScreenScale(float canvasScale) {
  const bool half = canvasScale > 0 && canvasScale <= kHalfSetScale;
  auto& s = S();
  if (half == s.half) return;
  s.half = half;
  // A window whose drawable has more pixels than its points asks again once it is open: the
  // other set's pictures decoded so far are let go.
  Texture::DropPrefetched(s.prefetched);
  s.prefetched.clear();
  if (s.indexTried) Clear();
}

float SpriteRegistry::atlasScale() {
  LoadIndex();
  return S().halfUsed ? 0.5f : 1.0f;
}

void SpriteRegistry::SetAtlasFolder(const std::string& folder) {
  Clear();
  S().folder = folder;
}

int SpriteRegistry::AddPage(const nlohmann::json& page, const std::string& textureDir, const std::string& pageName) {
  if (!page.is_object() || !page.contains("texture") || !page["texture"].is_string() || !page.contains("sprites") ||
      !page["sprites"].is_object()) {
    Log::Error("sprites: page " + pageName + " needs \"texture\" and \"sprites\"");
    return 0;
  }
  auto tex = Texture::Load(textureDir + "/" + page["texture"].get<std::string>());
  if (!tex) {
    Log::Error("sprites: page " + pageName + " has no readable texture");
    return 0;
  }
  // Texels per rect pixel: a half-scale page keeps the full page's rects and borders.
  float scale = 1.0f;
  if (page.contains("scale")) {
    if (page["scale"].is_number() && page["scale"].get<float>() > 0 && page["scale"].get<float>() <= 1) {
      scale = page["scale"].get<float>();
    } else {
      Log::Error("sprites: page " + pageName + " has a bad \"scale\" (a number in (0, 1]): taken as 1");
    }
  }
  S().pages.push_back({tex, GroupOfPage(page)});
  int added = 0;
  for (auto it = page["sprites"].begin(); it != page["sprites"].end(); ++it) {
    float r[4], b[4] = {0, 0, 0, 0}, pv[2] = {0.5f, 0.5f};
    const auto& e = it.value();
    if (!e.is_object() || !e.contains("rect") || !Floats(e["rect"], r, 4) || r[2] <= 0 || r[3] <= 0 ||
        r[0] < 0 || r[1] < 0 || (r[0] + r[2]) * scale > tex->width() || (r[1] + r[3]) * scale > tex->height()) {
      Log::Error("sprites: " + pageName + ": bad rect for " + it.key());
      continue;
    }
    if (e.contains("border") && !Floats(e["border"], b, 4)) Log::Error("sprites: " + pageName + ": bad border for " + it.key());
    if (e.contains("pivot") && !Floats(e["pivot"], pv, 2)) Log::Error("sprites: " + pageName + ": bad pivot for " + it.key());
    for (float& v : b) v = std::max(0.0f, v);
    if (b[0] + b[2] > r[2] || b[1] + b[3] > r[3]) {
      // Corners wider than the sprite would turn its middle inside out: drop the slicing.
      Log::Error("sprites: " + pageName + ": border wider than the sprite for " + it.key());
      b[0] = b[1] = b[2] = b[3] = 0;
    }
    Add(std::make_shared<Sprite>(it.key(), tex, Rect{r[0], r[1], r[2], r[3]},
                                 Vector4(b[0], b[1], b[2], b[3]),
                                 Vector2(pv[0], pv[1]), scale));
    ++added;
  }
  return added;
}

void SpriteRegistry::KeepGroups(const std::vector<std::string>& groups) {
  auto& s = S();
  if (groups == s.groups) return;
  s.groups = groups;
  if (!s.indexTried) return;  // the index, when it loads, keeps only these
  std::vector<Texture*> wanted;
  for (const Page& p : s.pages) {
    if (!Kept(p.group)) {
      p.texture->Release();
    } else {
      wanted.push_back(p.texture.get());
    }
  }
  Texture::DecodeForUse(wanted);
}

std::string SpriteRegistry::GroupOf(const std::string& sprite) {
  auto found = Find(sprite);
  if (!found) return "";
  for (const Page& p : S().pages)
    if (p.texture.get() == found->texture()) return p.group;
  return "";
}

void SpriteRegistry::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  S().sprites[sprite->name()] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteRegistry::Find(const std::string& name) {
  LoadIndex();
  auto& m = S().sprites;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

bool SpriteRegistry::Has(const std::string& name) { return Find(name) != nullptr; }

std::shared_ptr<Sprite> SpriteRegistry::Get(const std::string& name) {
  if (auto s = Find(name)) return s;
  auto& s = S();
  if (s.logged.insert(name).second) {
    s.missing.push_back(name);
    Log::Error("missing sprite \"" + name + "\": drawing the placeholder");
  }
  // A placeholder under the asked name, so that a scene written back keeps the name.
  auto p = std::make_shared<Sprite>(name, Placeholder()->sharedTexture(), Rect{0, 0, 16, 16});
  p->placeholder_ = true;
  return p;
}

std::shared_ptr<Sprite> SpriteRegistry::Placeholder() {
  // Kept for the whole run (never destroyed: its texture may hold a GPU name at exit).
  static auto* p = [] {
    auto s = std::make_shared<Sprite>("missing", CheckerTexture(), Rect{0, 0, 16, 16});
    s->placeholder_ = true;
    return new std::shared_ptr<Sprite>(s);
  }();
  return *p;
}

std::vector<std::string> SpriteRegistry::Names() {
  LoadIndex();
  std::vector<std::string> out;
  for (const auto& [k, v] : S().sprites) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<std::string>& SpriteRegistry::missing() { return S().missing; }

void SpriteRegistry::Clear() {
  auto& s = S();
  s.sprites.clear();
  s.pages.clear();
  s.logged.clear();
  s.missing.clear();
  s.indexTried = false;
}

}  // namespace fr
