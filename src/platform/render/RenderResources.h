#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fr {

// Where the renderer finds its files (meshes, materials, textures, clips, fonts): paths in scene
// files are resource paths ("Textures/road.png"), looked up in the resource roots (Resources),
// then under the fallback folder set here (default "assets/Resources" under the working
// directory). Absolute paths and ".." are refused.
class RenderResources {
 public:
  static void SetRoot(std::string dir);
  static const std::string& Root();
  // The file for a resource path; empty (and a log line) for a refused path.
  static std::string Resolve(const std::string& path);
  // Reads a JSON file (logs and returns nothing when missing or malformed).
  static std::optional<nlohmann::json> ReadJson(const std::string& path);
};

}  // namespace fr
