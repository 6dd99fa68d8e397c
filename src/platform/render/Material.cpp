/*
 * Builds materials from JSON and shares them, so that equal sources give one object and one
 * batching id. Load keys the cache by file path and Shared by the JSON text; both parse through
 * FromJson. The field codecs at the end send scene values down these two routes. The cache owns
 * its materials until ClearCache and has no lock, so calls that touch it must not overlap.
 */
#include "platform/render/Material.h"

#include <atomic>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/ClassRegistry.h"

namespace fr {

namespace {
// Atomic, so materials made on different threads still get different ids.
std::atomic<uint32_t> g_nextId{1};
std::unordered_map<std::string, std::shared_ptr<Material>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<Material>> c;
  return c;
}
}  // namespace

Material::Material() : id_(g_nextId++) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>();
  // The assignment below also copies id_, so the fresh id is saved here and put back after it.
  // Without that, the clone and its source would share one batching key. The texture pointer is
  // copied, not the texture, so both still use the same one.
  const uint32_t id = m->id_;
  *m = *this;
  m->id_ = id;
  m->name = name + " (Instance)";
  return m;
}

void Material::SetColor(const std::string& p, const Color& c) {
  // These two names are aliases of the public fields and never enter colors_; GetColor and
  // HasColor must treat the same names alike.
  if (p == "_Color") color = c;
  else if (p == "_EmissionColor") emission = c;
  else colors_[p] = c;
}

Color Material::GetColor(const std::string& p) const {
  if (p == "_Color") return color;
  if (p == "_EmissionColor") return emission;
  auto it = colors_.find(p);
  // An unset property reads as black; HasColor tells that apart from a stored black.
  return it == colors_.end() ? Color::black() : it->second;
}

bool Material::HasColor(const std::string& p) const {
  return p == "_Color" || p == "_EmissionColor" || colors_.count(p);
}

float Material::GetFloat(const std::string& p, float fallback) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? fallback : it->second;
}

void Material::EnableKeyword(const std::string& k) { keywords_.insert(k); }
void Material::DisableKeyword(const std::string& k) { keywords_.erase(k); }

std::shared_ptr<Material> Material::FromJson(const json& j) {
  auto m = std::make_shared<Material>();
  // Callers always get a usable material: bad input is logged and yields the defaults.
  if (!j.is_object()) {
    Log::Error("a material must be a JSON object");
    return m;
  }
  auto color = [&](const char* key, Color& out) {
    if (j.contains(key) && !FieldCodec<Color>::Read(out, j[key], nullptr, nullptr)) {
      Log::Error(std::string("material: bad colour \"") + key + "\"");
    }
  };
  // Leaves the value alone when the key is absent or not a boolean, so the caller's preset acts as
  // the default.
  auto flag = [&](const char* key, bool& out) {
    if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
  };
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  color("color", m->color);
  color("emission", m->emission);
  if (j.value("emissionOn", false)) m->EnableKeyword("_EMISSION");
  if (j.contains("texture") && j["texture"].is_string()) m->texture = Texture::Load(j["texture"].get<std::string>());
  if (j.contains("tiling")) FieldCodec<Vector2>::Read(m->tiling, j["tiling"], nullptr, nullptr);
  if (j.contains("offset")) FieldCodec<Vector2>::Read(m->offset, j["offset"], nullptr, nullptr);
  if (m->texture) {
    // Must follow the reading of tiling and offset. Tiling [4,1] presets repeat to true, and an
    // explicit "repeat" key then overrides the preset.
    bool repeat = m->tiling.x != 1 || m->tiling.y != 1 || m->offset.x != 0 || m->offset.y != 0;
    flag("repeat", repeat);
    // Other materials may hold this texture, so repeat is only ever switched on here: "repeat":
    // false cannot undo an earlier true. Mipmaps differ, as an explicit key sets them either way.
    m->texture->repeat = m->texture->repeat || repeat;
    bool mips = m->texture->mipmaps;
    flag("mipmaps", mips);
    m->texture->mipmaps = mips;
  }
  flag("unlit", m->unlit);
  flag("fog", m->fog);
  flag("doubleSided", m->doubleSided);
  // A failed Read leaves the blend untouched, so an unknown name means opaque.
  if (j.contains("blend") && !FieldCodec<BlendMode>::Read(m->blend, j["blend"], nullptr, nullptr)) {
    Log::Error("material: unknown blend " + j["blend"].dump());
  }
  return m;
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
  auto& c = Cache();
  if (auto it = c.find("file:" + path); it != c.end()) return it->second;
  auto j = RenderResources::ReadJson(path);
  // An unreadable file is cached as the default material and not tried again until ClearCache. The
  // default is shared by others, so it must not be renamed to this path.
  auto m = j ? FromJson(*j) : Default();
  if (j) m->name = path;
  c["file:" + path] = m;
  return m;
}

std::shared_ptr<Material> Material::Shared(const json& j) {
  auto& c = Cache();
  // The prefix keeps inline keys apart from file keys. Equality is textual: a tiling of [1,1] and
  // one of [1.0,1.0] give two materials.
  const std::string key = "inline:" + j.dump();
  if (auto it = c.find(key); it != c.end()) return it->second;
  auto m = FromJson(j);
  if (m->name.empty()) m->name = "inline material";
  c[key] = m;
  return m;
}

std::shared_ptr<Material> Material::Default() {
  static std::shared_ptr<Material> d = [] {
    auto m = std::make_shared<Material>();
    m->name = "default";
    return m;
  }();
  return d;
}

// Materials still in use live on with their owners, but loading them again creates a second object
// with a new id.
void Material::ClearCache() { Cache().clear(); }

json FieldCodec<BlendMode, void>::Write(const BlendMode& b, RefContext*) {
  return b == BlendMode::Opaque ? "opaque" : b == BlendMode::Additive ? "additive" : "transparent";
}

bool FieldCodec<BlendMode, void>::Read(BlendMode& out, const json& j, RefContext*, GameObject*) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    // The numbers follow the enum order, so 2 is additive; 3 is rejected and out keeps its value.
    if (v < 0 || v > 2) return false;
    out = static_cast<BlendMode>(v);
    return true;
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if (s == "opaque") out = BlendMode::Opaque;
  else if (s == "transparent" || s == "alpha") out = BlendMode::Transparent;
  else if (s == "additive") out = BlendMode::Additive;
  else return false;
  return true;
}

json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& m, RefContext*) {
  // For a material read from a file the name is its path, which Read can load again.
  return m ? json(m->name) : json();
}

bool FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& out, const json& j, RefContext*,
                                                 GameObject*) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    // Load never returns null, so a string always succeeds, if need be with the default material.
    out = Material::Load(j.get<std::string>());
    return true;
  }
  if (!j.is_object()) return false;
  out = Material::Shared(j);
  return true;
}

}  // namespace fr
