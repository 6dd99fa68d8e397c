#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace fr::mapgen {

// A scene or template file read back for checking: objects by path, their components by type,
// and world placements worked out the way the scene loader places them.
class SceneDoc {
 public:
  using json = nlohmann::json;

  bool Load(const std::string& file, std::string& error);
  // A template: the file's single object tree.
  bool LoadTemplate(const std::string& file, std::string& error);
  const std::string& file() const { return file_; }

  // "A/B/C" from the roots (the first root named A).
  const json* Find(const std::string& path) const;
  // A reference {"ref": ...} as the loader resolves it: from the roots, or "./x" from `holder`.
  const json* Resolve(const json& ref, const std::string& holderPath, std::string* path = nullptr) const;
  void ForEach(const std::function<void(const json& obj, const std::string& path)>& f) const;

  static const json* Child(const json& obj, const std::string& name);
  static const json* Component(const json& obj, const std::string& type);
  static std::string Name(const json& obj);
  static std::string Tag(const json& obj);
  static Vector3 ReadVec(const json& v, const Vector3& fallback = {});
  // World position and rotation of the object at `path` (nullopt-like: false when missing).
  bool World(const std::string& path, Vector3& position, Quaternion& rotation) const;

 private:
  json doc_;
  json roots_ = json::array();
  std::string file_;
};

}  // namespace fr::mapgen
