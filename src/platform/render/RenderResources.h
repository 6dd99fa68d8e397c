#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fr {

// Where the renderer finds its files (meshes, materials, textures, clips, fonts): paths in scene
// files are relative to the resources folder ("Textures/road.png"). The app sets the folder at
// start; the default is "assets/Resources" under the working directory, or $FR_RESOURCES.
class RenderResources {
 public:
  static void SetRoot(std::string dir);
  static const std::string& Root();
  // Absolute or ./-relative paths pass through; others are joined to the root.
  static std::string Resolve(const std::string& path);
  // Reads a JSON file (logs and returns nothing when missing or malformed).
  static std::optional<nlohmann::json> ReadJson(const std::string& path);
};

}  // namespace fr
