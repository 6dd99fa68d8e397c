#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/skeletal/SkeletonData.h"

namespace fr {

// Reads skeleton files (docs/skeletal-format.md). A file is taken whole or refused: a fault
// anywhere (not JSON, a wrong version, an unknown bone, slot, attachment or event, a sprite the
// atlas lacks, keys out of time order, an unknown curve) refuses it with an error naming the
// file and the item, and nothing half-read is ever returned.
class SkeletonJson {
 public:
  static constexpr int kVersion = 1;
  // Whether the atlas has a sprite by that name.
  using SpriteCheck = std::function<bool(const std::string&)>;

  // `file` names the source in errors. Null with `error` set when refused.
  static std::shared_ptr<SkeletonData> Parse(const std::string& text, const std::string& file,
                                             const SpriteCheck& hasSprite, std::string* error);
  static std::shared_ptr<SkeletonData> Read(const nlohmann::json& root, const std::string& file,
                                            const SpriteCheck& hasSprite, std::string* error);
  // A resource path ("Spine/finger", found under the resource roots with ".json"), checked
  // against the sprite registry; cached per path. A refusal is logged once.
  static std::shared_ptr<const SkeletonData> Load(const std::string& resourcePath, std::string* error = nullptr);
  static void ClearCache();
};

}  // namespace fr
