#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"
#include "platform/scene/ClassRegistryFwd.h"

namespace fr {

enum class BlendMode { Opaque, Transparent, Additive };

// Surface look of a mesh: base colour (times the vertex colours and the texture), emission,
// lighting and blending. Renderers that share one material are batched together, so scene files
// share materials by path ("Materials/road.json") or by identical inline JSON:
//   {"color":"#808080", "texture":"Textures/road.png", "emission":[1,0.8,0], "emissionOn":true,
//    "blend":"opaque"|"transparent"|"additive", "unlit":false, "fog":true, "doubleSided":false,
//    "tiling":[1,1], "offset":[0,0], "repeat":true, "mipmaps":true}
// A texture repeats when "repeat" says so or the tiling is not [1,1].
class Material {
 public:
  Material();
  std::shared_ptr<Material> Clone() const;

  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> texture;
  Vector2 tiling{1, 1};
  Vector2 offset{0, 0};
  Color emission = Color::black();
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;
  bool fog = true;
  bool doubleSided = false;

  // Named properties as game code addresses them. "_Color" is the base colour and
  // "_EmissionColor" the emission; the keyword "_EMISSION" switches emission on.
  void SetColor(const std::string& property, const Color& c);
  Color GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const;
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property, float fallback = 0) const;
  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  bool emissionOn() const { return IsKeywordEnabled("_EMISSION"); }

  // Unique per material, stable for its life: the batching and sort key.
  uint32_t id() const { return id_; }

  static std::shared_ptr<Material> FromJson(const json& j);
  // Resource path of a material JSON file; shared and cached.
  static std::shared_ptr<Material> Load(const std::string& path);
  // The same inline JSON always gives the same shared material.
  static std::shared_ptr<Material> Shared(const json& j);
  static std::shared_ptr<Material> Default();
  static void ClearCache();

 private:
  uint32_t id_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::set<std::string> keywords_;
};

// Blend modes in scene files: "opaque", "transparent" (or "alpha"), "additive", or 0..2.
template <>
struct FieldCodec<BlendMode, void> {
  static bool Read(BlendMode& out, const json& j, RefContext*, GameObject*);
  static json Write(const BlendMode& b, RefContext*);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Read(std::shared_ptr<Material>& out, const json& j, RefContext*, GameObject*);
  static json Write(const std::shared_ptr<Material>& m, RefContext*);
};

}  // namespace fr
