#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

// An object template ("prefab"): the parsed description of one object tree, instantiated as
// many independent copies as needed.
class Prefab {
 public:
  Prefab(std::string path, nlohmann::json root) : path_(std::move(path)), root_(std::move(root)) {}
  const std::string& path() const { return path_; }
  const nlohmann::json& root() const { return root_; }

 private:
  std::string path_;
  nlohmann::json root_;
};

// Shipped resources by path ("Prefabs/Cars/NpcCar1", "Scenes/Main"), looked up under one or
// more resource roots (the source assets/Resources, and the build's generated one). Paths are
// checked: relative, no "..", no backslashes, and the file found must really lie inside one of
// the roots (a symbolic link out of them is refused); anything else is refused with a log line.
class Resources {
 public:
  static void SetRoots(std::vector<std::string> roots);
  static void AddRoot(const std::string& root);
  static const std::vector<std::string>& Roots();

  // The file for a resource path with the given extension (".json"), or nothing (and `error`).
  static std::optional<std::string> Locate(const std::string& path, const std::string& ext, std::string* error = nullptr);
  static bool IsSafePath(const std::string& path, std::string* why = nullptr);

  // Parsed JSON of a resource, cached; null (with a log line naming the file) on failure.
  static std::shared_ptr<const nlohmann::json> LoadJson(const std::string& path);
  static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  // Forget cached resources (the engine releases them with their scene).
  static void UnloadUnused();

  // Reads a whole file; false with an error text on failure.
  static bool ReadFile(const std::string& file, std::string& out, std::string* error = nullptr);
};

// Makes a copy of a template, or a deep copy of a live object (its components with their field
// values; references inside the copied tree point into the copy, others stay as they were).
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace fr
